#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/framework/BlockingQueue.h"
#include "gaming/client/utils/DateUtils.h"

namespace gaming::client {

class ClientThread;
class GameClient;
class GameHistory;
class HandHistoryFlashPanel;

// One table file of a session folder, as the viewer lists it.
struct GameSession {
    std::string filename;
    std::string label;
    const std::string& getFilename() const { return filename; }
    const std::string& getLabel() const { return label; }
};

// The player's hand histories on disk. A writer thread takes finished hands
// from a queue and appends each to the file of its table
// ("history/<nickname>/<yyyyMMdd>/<table>.xml"); the reading, size and purge
// operations run on the caller's thread.
//
// Files are only ever appended to, one whole hand per write, and flushed
// before the next hand is taken, so a crash can cut short the hand being
// written but never an earlier one; a file whose last hand was cut short is
// cut back to its last whole hand when it is next opened. Names that come
// from the server or the player (nicknames, table names) are mapped to plain
// file names, and session folders are exactly eight digits, so nothing
// written or deleted lies outside the player's folder.
class PlayerHistoryMgr : public std::enable_shared_from_this<PlayerHistoryMgr> {
public:
    static constexpr const char* BASE_DIRECTORY = "history";
    static constexpr const char* CLASSNAME = "PlayerHistoryMgr";
    static constexpr int64_t KILOBYTE = 1024;
    static constexpr int64_t MEGABYTE = 1048576;
    // Table files kept open at once; past it the one written longest ago is closed.
    static constexpr size_t MAX_OPEN_FILES = 16;

    // Creates the manager and starts its writer thread, when there is none.
    static void init(GameClient* hub);
    static std::shared_ptr<PlayerHistoryMgr> getInstance();
    static void setInstance(std::shared_ptr<PlayerHistoryMgr> manager);

    explicit PlayerHistoryMgr(GameClient* hub, std::filesystem::path baseDirectory = BASE_DIRECTORY);
    ~PlayerHistoryMgr();

    // Starts the writer thread (once).
    void start();
    // Stops the writer thread after the hands already queued are written.
    void stop();

    void setSessionDetails(int64_t sessionId, const std::optional<DateUtils::Date>& date,
                           const std::optional<std::string>& nickName);
    int64_t getSessionId() const;
    std::optional<std::string> getNickName() const;
    // The session's folder name ("yyyyMMdd"), none without a session.
    std::optional<std::string> getSessionDate() const;

    // ---- Writing (any thread hands over; the writer thread writes).
    void storePlayerHistory(std::shared_ptr<GameHistory> record);
    // Writes one record now, on the caller's thread (the writer thread runs this).
    void processHistory(const std::shared_ptr<GameHistory>& record);
    // Waits until every record handed over so far has been written (bounded).
    bool waitUntilWritten(std::chrono::milliseconds timeout);
    size_t getOpenFileCount() const;
    // The five navigation fields of a hand, joined by "|".
    std::string getGameNavigationData(const GameHistory& record) const;

    // ---- Purging and sizes. Only the player's day folders are counted or deleted, never
    // through a link; anything else in the player's folder is left alone. A table still open
    // writes its next hand into a new file (and session folder) after its file was deleted.
    bool purgeHandHistory(int32_t days);
    bool deleteAllHandHistory();
    bool deleteSessionHistory(const std::string& session);
    std::string calculateHandHistorySize();
    // The player's day folders ("yyyyMMdd"), in order.
    std::vector<std::string> sessionFolders() const;
    // "1.50 <MB>", "12 <KB>" or "100 <bytes>", with the unit texts "00807",
    // "00808" and "00809"; megabytes keep two fraction digits cut toward zero.
    static std::string sizeText(int64_t bytes);
    int64_t getSessionSize(const std::string& session);

    // ---- Reading.
    std::vector<std::string> retrievePlayerSessions() const;
    std::vector<GameSession> retrieveSessionGames(const std::string& session) const;
    std::vector<std::string> retrieveTableGames(const std::string& session, const std::string& table) const;
    std::string retrieveGameDetails(const std::string& session, const std::string& table,
                                    const std::string& handId) const;
    std::string retrieveLatestGameDetails(const std::string& session, const std::string& table,
                                          const std::string& gameId, bool tournament) const;
    std::optional<std::string> retrieveNextGameDetails(const std::string& session, const std::string& table,
                                                       const std::string& gameId, const std::string& handId,
                                                       bool tournament) const;
    std::optional<std::string> retrievePreviousGameDetails(const std::string& session,
                                                           const std::string& table,
                                                           const std::string& gameId,
                                                           const std::string& handId, bool tournament) const;
    std::vector<std::string> retrieveDirectoryContents(
        const std::filesystem::path& folder,
        const std::function<bool(const std::filesystem::path&)>& filter) const;

    // Opens the hand-history viewer, or brings it forward, on the UI thread; with a table's id
    // and name it also shows the table's latest hand. Any thread.
    void displayHistory(const std::optional<std::string>& gameId, const std::optional<std::string>& gameName,
                        bool tournament);
    // The viewer made last, if any (it may have been disposed since).
    std::shared_ptr<HandHistoryFlashPanel> getViewer() const;

    // ---- Names.
    static std::string convertTableNameToFileName(std::string_view tableName);
    static std::string convertFileNameToTableName(std::string_view fileName);
    // A nickname as a folder name: the table-name mapping, control characters as "#";
    // none for a name that would mean this folder or its parent, or an empty one.
    static std::optional<std::string> safeFolderName(std::string_view name);
    // Exactly eight digits: the only session names that are read, written or deleted.
    static bool isSessionName(std::string_view name);
    // The file name (with ".xml") of a table's hands.
    static std::string tableFileName(const std::optional<std::string>& gameName, bool tournament,
                                     const std::optional<std::string>& gameIdentifier);

    const std::filesystem::path& getBaseDirectory() const { return baseDirectory; }
    std::optional<std::filesystem::path> getPlayerDirectory() const;

private:
    struct OpenFile {
        int fd = -1;
        std::filesystem::path path;
    };
    void run();
    void closeFile(std::string gameIdentifier);
    void closeAll();
    OpenFile* openGameFile(const GameHistory& record);
    bool createSessionDirectory();
    void openViewer(const std::optional<std::string>& gameId, const std::optional<std::string>& gameName,
                    bool tournament);
    std::optional<std::filesystem::path> tableFile(const std::string& session, const std::string& table,
                                                   const std::string& gameId, bool tournament) const;
    // The games of a table file: identifier and text, in file order.
    std::vector<std::pair<std::string, std::string>> readGames(const std::filesystem::path& file) const;
    // The text of the game `step` places after (or, negative, before) the hand in its table file.
    std::optional<std::string> neighbourGameDetails(const std::string& session, const std::string& table,
                                                    const std::string& gameId, const std::string& handId,
                                                    bool tournament, int step) const;

    GameClient* const hub;
    const std::filesystem::path baseDirectory;
    BlockingQueue<std::shared_ptr<GameHistory>> historyQueue;
    std::shared_ptr<ClientThread> thread;

    mutable std::mutex lock;
    int64_t sessionId = 0;
    std::optional<DateUtils::Date> sessionStartTime;
    std::optional<std::string> nickName;
    bool sessionCreated = false;
    std::optional<std::filesystem::path> sessionDir;
    std::shared_ptr<HandHistoryFlashPanel> handHistory;

    // Writer thread only.
    std::map<std::string, OpenFile> openGames;
    // Game identifiers, the one written to last at the back.
    std::list<std::string> recentlyWritten;

    mutable std::mutex progressLock;
    std::condition_variable progressChanged;
    uint64_t submitted = 0;
    uint64_t processed = 0;

    static inline std::mutex instanceLock;
    static inline std::shared_ptr<PlayerHistoryMgr> instance;
};

}  // namespace gaming::client
