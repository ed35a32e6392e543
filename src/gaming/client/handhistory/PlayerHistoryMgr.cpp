/*
 * Stores the player's hands on disk, one file per table inside a folder per session day, and reads
 * them back for the viewer. storePlayerHistory queues a record; one worker thread takes the
 * records in order, appends each to its table's file and tells an open viewer. Reading, measuring
 * and purging work directly on the files in the caller's thread. One lock guards the session
 * details and the viewer, another the progress counters. setSessionDetails must have supplied
 * nickname and date before a hand arrives, as without them no folder can be made and the hand is
 * not stored.
 */
#include "gaming/client/handhistory/PlayerHistoryMgr.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "gaming/client/GameClient.h"
#include "gaming/client/extensionbar/ExtensionBarMgr.h"
#include "gaming/client/flash/MovieText.h"
#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/framework/InterruptedException.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/handhistory/GameHistory.h"
#include "gaming/client/handhistory/HandHistoryFlashPanel.h"
#include "gaming/client/handhistory/HistoryConstants.h"
#include "gaming/client/handhistory/HistoryController.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/window/Window.h"
#include "gaming/client/window/WindowMgr.h"

namespace gaming::client {

namespace fs = std::filesystem;

namespace {

// Marks the end of a hand for readGames and for wholeLength. PlayerActionHistory escapes its
// values, so a chat text holding this tag does not put it into the file literally.
constexpr std::string_view GAME_END = "</game>";
// Counted in bytes before ".xml" is added, so a table's file name has at most 204 bytes, within
// the 255 that common Linux file systems allow.
constexpr size_t MAX_NAME_BYTES = 200;

// The text between `key` + quote and the next quote on the line.
std::optional<std::string> quoted(std::string_view line, std::string_view key) {
    // The key is matched as plain text and its first occurrence counts. From a line holding
    // stakes="1/2" the key "stakes" yields 1/2. Quotes inside a value are stored as entities, so
    // the next quote is the closing one.
    const std::string opener = std::string(key) + "=\"";
    const size_t at = line.find(opener);
    if (at == std::string_view::npos) return std::nullopt;
    const size_t from = at + opener.size();
    const size_t to = line.find('"', from);
    if (to == std::string_view::npos) return std::nullopt;
    return std::string(line.substr(from, to - from));
}

// Undoes the five named entities in a single pass, so decoded text is not decoded again:
// "&amp;lt;" becomes "&lt;" and stays so. Numeric references and unknown entities are copied
// unchanged.
std::string unescape(std::string_view text) {
    static const std::pair<std::string_view, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (size_t i = 0; i < text.size();) {
        bool done = false;
        if (text[i] == '&') {
            for (const auto& [entity, c] : entities) {
                if (text.substr(i, entity.size()) == entity) {
                    out.push_back(c);
                    i += entity.size();
                    done = true;
                    break;
                }
            }
        }
        if (!done) out.push_back(text[i++]);
    }
    return out;
}

// A write may take only part of the data, so the loop goes on with the remainder, and a call
// interrupted by a signal is repeated. After false, some of the bytes may already be in the file.
bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

std::string readFile(const fs::path& path) {
    // Binary mode keeps the count of bytes equal to that on disk; wholeLength's result is used as
    // a file size.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The length of the file's whole part: up to the end of its last complete hand, or of its
// description line when it has no hand yet.
size_t wholeLength(const std::string& content) {
    // The search runs from the end. With hand A complete and hand B half written, the result lies
    // just behind A's line break, so cutting there removes B alone.
    size_t end = content.rfind(GAME_END);
    if (end != std::string::npos) {
        end += GAME_END.size();
        if (content.compare(end, 2, "\r\n") == 0)
            end += 2;
        else if (content.compare(end, 1, "\n") == 0)
            end += 1;
        return end;
    }
    // Without a complete hand only the description is kept. Zero means that not even this is
    // whole, and openGameFile then writes a new description.
    if (content.starts_with("<description")) {
        const size_t close = content.find("/>");
        if (close != std::string::npos) return close + 2;
    }
    return 0;
}

void trace(const std::string& line) {
    LogMgr::writeToLog(line);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Life

void PlayerHistoryMgr::init(GameClient* hub) {
    std::shared_ptr<PlayerHistoryMgr> created;
    {
        // The lock covers only the check and the assignment, so a second call does nothing and
        // start runs with the lock released. start needs the finished shared pointer, because
        // weak_from_this is still empty inside the constructor.
        std::lock_guard g(instanceLock);
        if (instance) return;
        created = instance = std::make_shared<PlayerHistoryMgr>(hub);
    }
    try {
        created->start();
    } catch (const std::exception& e) {
        LogMgr::writeToLog("Error occurred initialising hand histories", e);
    }
}

std::shared_ptr<PlayerHistoryMgr> PlayerHistoryMgr::getInstance() {
    std::lock_guard g(instanceLock);
    return instance;
}

void PlayerHistoryMgr::setInstance(std::shared_ptr<PlayerHistoryMgr> manager) {
    std::lock_guard g(instanceLock);
    instance = std::move(manager);
}

PlayerHistoryMgr::PlayerHistoryMgr(GameClient* hub, fs::path baseDirectory)
    : hub(hub), baseDirectory(std::move(baseDirectory)) {}

// The worker has to end before the files are closed, since it works on the same openGames map.
PlayerHistoryMgr::~PlayerHistoryMgr() {
    stop();
    closeAll();
}

void PlayerHistoryMgr::start() {
    if (thread) return;
    // The job holds a weak pointer until it begins. From then on run is called through a strong
    // one, so the manager lives as long as the loop does, and it is stop that ends the loop.
    std::weak_ptr<PlayerHistoryMgr> weak = weak_from_this();
    thread = ClientThread::startNew(CLASSNAME, hub, [weak] {
        if (auto self = weak.lock()) self->run();
    });
}

void PlayerHistoryMgr::stop() {
    if (!thread) return;
    thread->interrupt();
    // A thread cannot join itself, and the worker may be the one dropping the last reference, in
    // which case the destructor calls this on the worker. Any other caller waits five seconds at
    // most.
    if (ClientThread::currentThread() != thread) thread->join(std::chrono::seconds(5));
    thread.reset();
}

void PlayerHistoryMgr::run() {
    // Waiting in take ends through this token; outside a ClientThread an empty token is passed,
    // which no one can trigger.
    const std::stop_token token =
        ClientThread::currentThread() ? ClientThread::currentThread()->getStopToken() : std::stop_token();
    for (;;) {
        std::shared_ptr<GameHistory> record;
        try {
            record = historyQueue.take(token);
        } catch (const InterruptedException&) {
            // The hands already handed over are still written: a table closed at exit keeps them.
            while (auto rest = historyQueue.poll()) processHistory(*rest);
            // Comes after the queue is drained, because writing a leftover hand may open its
            // table's file again.
            closeAll();
            return;
        }
        // processHistory handles standard exceptions itself, so one bad record does not end the
        // loop.
        processHistory(record);
    }
}

// ---------------------------------------------------------------------------------------------
// Session

void PlayerHistoryMgr::setSessionDetails(int64_t id, const std::optional<DateUtils::Date>& date,
                                         const std::optional<std::string>& nick) {
    std::lock_guard g(lock);
    // Clearing the folder makes the next file to be opened create one for the new player and date.
    // Files already open are not touched here.
    sessionId = id;
    sessionStartTime = date;
    nickName = nick;
    sessionCreated = false;
    sessionDir.reset();
}

int64_t PlayerHistoryMgr::getSessionId() const {
    std::lock_guard g(lock);
    return sessionId;
}

std::optional<std::string> PlayerHistoryMgr::getNickName() const {
    std::lock_guard g(lock);
    return nickName;
}

std::optional<std::string> PlayerHistoryMgr::getSessionDate() const {
    std::lock_guard g(lock);
    if (!sessionStartTime) return std::nullopt;
    return DateUtils::convertForHandHistory(*sessionStartTime);
}

// None as long as no nickname is set, or when the name gives no usable folder. The reading methods
// then report nothing stored.
std::optional<fs::path> PlayerHistoryMgr::getPlayerDirectory() const {
    auto nick = getNickName();
    if (!nick) return std::nullopt;
    auto folder = safeFolderName(*nick);
    if (!folder) return std::nullopt;
    return baseDirectory / *folder;
}

bool PlayerHistoryMgr::createSessionDirectory() {
    auto player = getPlayerDirectory();
    auto date = getSessionDate();
    // The date becomes a folder name that reading and purging accept only as eight digits, so any
    // other form is refused before a folder is made.
    if (!player || !date || !isSessionName(*date)) {
        trace("Unable to create directory for session history");
        return false;
    }
    const fs::path folder = *player / *date;
    std::error_code ec;
    // An existing folder is no error here, so success is judged by the error code and by what
    // stands at the path afterwards.
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder)) {
        trace("Unable to create directory for session history");
        return false;
    }
    // The player's hands are his own.
    fs::permissions(baseDirectory, fs::perms::owner_all, fs::perm_options::replace, ec);
    // Replacing the permissions removes those of group and others. The owner keeps the execute
    // bit, without which a folder cannot be entered.
    fs::permissions(*player, fs::perms::owner_all, fs::perm_options::replace, ec);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    // getPlayerDirectory and getSessionDate above take this lock themselves, so it is taken only
    // for the result.
    std::lock_guard g(lock);
    sessionDir = folder;
    sessionCreated = true;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Writing

void PlayerHistoryMgr::storePlayerHistory(std::shared_ptr<GameHistory> record) {
    if (!record) return;
    try {
        {
            // Counted before the record is queued; otherwise the worker could finish it first and
            // processed would run ahead of submitted.
            std::lock_guard g(progressLock);
            ++submitted;
        }
        historyQueue.put(std::move(record));
    } catch (const std::exception& e) {
        LogMgr::writeToLog("Unable to submit hand history for processing", e);
    }
}

bool PlayerHistoryMgr::waitUntilWritten(std::chrono::milliseconds timeout) {
    std::unique_lock g(progressLock);
    // False when the time runs out first. Records that failed or were skipped count as processed
    // too, so true means that the worker has dealt with them, not that each is on disk.
    return progressChanged.wait_for(g, timeout, [this] { return processed >= submitted; });
}

size_t PlayerHistoryMgr::getOpenFileCount() const {
    return openGames.size();
}

// Taken by value: callers pass keys that live inside openGames or recentlyWritten, which this erases.
void PlayerHistoryMgr::closeFile(std::string gameIdentifier) {
    // An unknown identifier is ignored, so a close order for a table without an open file does no
    // harm.
    auto it = openGames.find(gameIdentifier);
    if (it == openGames.end()) return;
    if (::close(it->second.fd) != 0) LogMgr::writeToLog("Unable to close hand history file");
    // The key leaves both containers, which keeps each entry of recentlyWritten an open table;
    // openGameFile relies on this when it picks a file to close.
    openGames.erase(it);
    recentlyWritten.remove(gameIdentifier);
}

void PlayerHistoryMgr::closeAll() {
    while (!openGames.empty()) closeFile(openGames.begin()->first);
}

void PlayerHistoryMgr::processHistory(const std::shared_ptr<GameHistory>& record) {
    // Counts the record on every way out: null, order, failure or success. Declared first, it is
    // destroyed last, so waiters wake only after the file is written and the viewer has been told.
    struct Done {
        PlayerHistoryMgr& self;
        ~Done() {
            std::lock_guard g(self.progressLock);
            ++self.processed;
            self.progressChanged.notify_all();
        }
    } done{*this};
    if (!record) return;
    try {
        const std::string id = record->getGameIdentifier().value_or("");
        // Orders use the same queue as hands, so a table's file is closed only after the hands
        // queued before the order.
        if (record->isControl()) {
            auto* order = dynamic_cast<HistoryController*>(record.get());
            if (order && order->getControlType() == HistoryConstants::CONTROL_CLOSE_TABLE) closeFile(id);
            return;
        }
        OpenFile* file = openGameFile(*record);
        // Without a file this hand is dropped. Nothing is remembered about the failure, so the
        // table's next hand tries to open it again.
        if (!file) return;
        const std::optional<std::string> text = record->toXMLString();
        // A failed write may leave half a hand behind. Closing the file sends the table's next
        // hand through openGameFile, which cuts the file back to its last whole hand.
        if (text && !writeAll(file->fd, *text)) {
            LogMgr::writeToLog("Unable to write hand history to file");
            closeFile(id);
            return;
        }
        // Moves the table to the back, so the front is the one that has gone longest without a
        // hand.
        recentlyWritten.remove(id);
        recentlyWritten.push_back(id);
        // An open viewer's menu gains the hand at once.
        std::shared_ptr<HandHistoryFlashPanel> viewer;
        {
            std::lock_guard g(lock);
            // The pointer is copied and the lock released before use; getSessionDate just below
            // takes the same lock.
            viewer = handHistory;
        }
        const auto session = getSessionDate();
        if (viewer && !viewer->isDisposed() && session && record->getHandIdentifier()) {
            const GameType* type = record->getGameType();
            const bool tournament = type && type->isTournament();
            // The table is label "|" file name: a name, game or stakes holding "|" would part the
            // label, so it is refused there; its "," and "#" stay, as the menu's callbacks blank them.
            const auto inLabel = [](const std::optional<std::string>& value) {
                return MovieField::field(value, "null", MovieField::Place::LIST,
                                         MovieTexts::HISTORY_MENU.separators);
            };
            // Builds the table entry the way the menu names it. A tournament "Cup" with identifier
            // "55" becomes "Cup (55)" followed by type and stakes, then "|" and the file name "Cup
            // (55)".
            std::string label = inLabel(record->getGameName());
            if (tournament) label += " (" + inLabel(id) + ")";
            std::string file = tableFileName(record->getGameName(), tournament, record->getGameIdentifier());
            // Takes off the four characters of ".xml" that tableFileName added; tableFile puts
            // them back when the entry is opened.
            file.resize(file.size() - 4);
            const std::string table = label + " - " + (type ? type->getGameTypeName() : std::string("null")) +
                                      " " + inLabel(record->getGameStakes()) + "|" + file;
            viewer->addMessageToList(HandHistoryFlashPanel::menuText(
                viewer->getGameListMessage(HandHistoryFlashPanel::dateLabel(*session) + "|" + *session, table,
                                           record->getHandIdentifier())));
        }
    } catch (const std::exception& e) {
        LogMgr::writeToLog("Unable to write hand history to file", e);
    }
}

PlayerHistoryMgr::OpenFile* PlayerHistoryMgr::openGameFile(const GameHistory& record) {
    const std::string id = record.getGameIdentifier().value_or("");
    if (auto it = openGames.find(id); it != openGames.end()) {
        // The player may have deleted the histories since the last hand: a file no longer at its
        // place is closed, and this hand goes to a new one in a new session folder.
        struct stat held {};
        // Device and inode together identify a file, so this tells whether the path still leads to
        // the open one. Writing would give no hint: on POSIX systems a deleted file can still be
        // written through its descriptor, and the hand would be lost with it.
        struct stat named {};
        if (::fstat(it->second.fd, &held) == 0 && ::stat(it->second.path.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            return &it->second;
        closeFile(id);
    }
    // The flag alone is not enough, as the folder may have been deleted since;
    // createSessionDirectory then makes it again.
    bool ready;
    {
        std::lock_guard g(lock);
        ready = sessionCreated && sessionDir && fs::is_directory(*sessionDir);
    }
    if (!ready && !createSessionDirectory()) return nullptr;
    fs::path folder;
    {
        std::lock_guard g(lock);
        if (!sessionDir) return nullptr;
        folder = *sessionDir;
    }
    const bool tournament = record.getGameType() && record.getGameType()->isTournament();
    const fs::path path =
        folder / tableFileName(record.getGameName(), tournament, record.getGameIdentifier());
    try {
        // A hand cut short by a crash is cut back before this table's next hand follows it.
        bool fresh = true;
        std::error_code ec;
        if (fs::exists(path, ec)) {
            const std::string content = readFile(path);
            const size_t whole = wholeLength(content);
            // Nothing whole in the file means it starts over with a description; otherwise hands
            // are added behind the part that is kept.
            fresh = whole == 0;
            if (whole < content.size()) fs::resize_file(path, whole, ec);
        }
        // Append mode puts each write at the current end, so a file that was cut back or reopened
        // goes on where its last whole hand ends. The mode 0600 applies only to a file created
        // here.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0) throw std::system_error(errno, std::generic_category(), path.string());
        if (fresh) {
            std::string description = "<description";
            const GameType* type = record.getGameType();
            // A missing type is written as an empty attribute, missing stakes as "null".
            // retrieveSessionGames builds the menu label from these two.
            HistoryText::attribute(description, "type", type ? type->getGameTypeName() : std::string());
            HistoryText::attributeOrNull(description, "stakes", record.getGameStakes());
            description += "/>";
            if (!writeAll(fd, description)) {
                ::close(fd);
                throw std::runtime_error("description not written");
            }
        }
        // Keeps the number of open files within MAX_OPEN_FILES by closing the table written to
        // least recently. Its file stays on disk and is reopened, and continued, with its next
        // hand.
        if (openGames.size() >= MAX_OPEN_FILES && !recentlyWritten.empty())
            closeFile(recentlyWritten.front());
        // Entered only once the file is open and described, so a failure before this point leaves
        // no entry without a usable descriptor.
        auto& file = openGames[id];
        file.fd = fd;
        file.path = path;
        recentlyWritten.push_back(id);
        return &file;
    } catch (const std::exception& e) {
        LogMgr::writeToLog("Unable to create game history file for game: " +
                           record.getGameName().value_or("null") + " id: " + id);
        return nullptr;
    }
}

std::string PlayerHistoryMgr::getGameNavigationData(const GameHistory& record) const {
    // Five fields in fixed order: session, table, game, hand and the tournament flag. Missing
    // values leave their field empty, so the positions do not shift. The table name is converted
    // first, which turns a "|" in it into "#".
    const bool tournament = record.getGameType() && record.getGameType()->isTournament();
    return getSessionDate().value_or("") + "|" +
           convertTableNameToFileName(record.getGameName().value_or("")) + "|" +
           record.getGameIdentifier().value_or("") + "|" + record.getHandIdentifier().value_or("") + "|" +
           (tournament ? "true" : "false");
}

// ---------------------------------------------------------------------------------------------
// Names

std::string PlayerHistoryMgr::convertTableNameToFileName(std::string_view tableName) {
    std::string out;
    for (char c : tableName) {
        switch (c) {
            case '\\':
            case '/':
            case '<':
            case '>':
            case '|':
            case '*':
            case '"':
                out.push_back('#');
                break;
            case ':':
                out += "%3A";
                break;
            case '?':
                out += "%3F";
                break;
            default:
                // No control character (NUL above all) reaches a file name.
                out.push_back(static_cast<unsigned char>(c) < 0x20 ? '#' : c);
        }
    }
    return out;
}

// Only the colon and the question mark come back. "#" stands for several characters and stays:
// "High#Low%3A 2%3F" is shown as "High#Low: 2?".
std::string PlayerHistoryMgr::convertFileNameToTableName(std::string_view fileName) {
    std::string out;
    for (size_t i = 0; i < fileName.size();) {
        if (fileName.substr(i, 3) == "%3A") {
            out.push_back(':');
            i += 3;
        } else if (fileName.substr(i, 3) == "%3F") {
            out.push_back('?');
            i += 3;
        } else {
            out.push_back(fileName[i++]);
        }
    }
    return out;
}

std::optional<std::string> PlayerHistoryMgr::safeFolderName(std::string_view name) {
    std::string out = convertTableNameToFileName(name);
    if (out.size() > MAX_NAME_BYTES) out.resize(MAX_NAME_BYTES);
    // "." and ".." pass the conversion unchanged but would lead to the base folder or its parent,
    // so they are refused along with the empty name.
    if (out.empty() || out == "." || out == "..") return std::nullopt;
    return out;
}

// Eight digits hold no separator and no dot, so an accepted name can be joined to the player's
// folder without leading out of it. Only the form is checked, not whether it is a real date.
bool PlayerHistoryMgr::isSessionName(std::string_view name) {
    return name.size() == 8 && name.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string PlayerHistoryMgr::tableFileName(const std::optional<std::string>& gameName, bool tournament,
                                            const std::optional<std::string>& gameIdentifier) {
    // The identifier keeps tournaments of the same name in separate files. A missing name becomes
    // "null", giving "null.xml" for an ordinary table.
    std::string name = convertTableNameToFileName(gameName.value_or("null"));
    if (tournament) name += " (" + convertTableNameToFileName(gameIdentifier.value_or("null")) + ")";
    if (name.size() > MAX_NAME_BYTES) name.resize(MAX_NAME_BYTES);
    return name + ".xml";
}

// ---------------------------------------------------------------------------------------------
// Purging and sizes

bool PlayerHistoryMgr::purgeHandHistory(int32_t days) {
    // A negative number keeps everything and counts as success; zero deletes every session folder.
    if (days < 0) return true;
    if (days == 0) return deleteAllHandHistory();
    try {
        const auto now = GameClient::getServerTime().value_or(
            std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now()));
        // Days are widened before multiplying, as 25 days are 2,160,000,000 milliseconds, more
        // than a signed 32-bit number holds. The cut-off day itself is deleted too: with days at
        // 1, yesterday and earlier go and today stays. Names of eight digits compare as text in
        // the same order as numbers.
        const std::string cutOff = DateUtils::convertForHandHistory(
            now - std::chrono::milliseconds(int64_t(days) * DateUtils::DAY_IN_MS));
        bool all = true;
        // Only session folders are candidates; a failure leaves that one and the purge goes on.
        for (const auto& session : retrievePlayerSessions())
            if (isSessionName(session) && session <= cutOff && !deleteSessionHistory(session)) all = false;
        return all;
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
        return false;
    }
}

bool PlayerHistoryMgr::deleteAllHandHistory() {
    try {
        bool all = true;
        for (const auto& session : retrievePlayerSessions())
            if (isSessionName(session) && !deleteSessionHistory(session)) all = false;
        return all;
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
        return false;
    }
}

bool PlayerHistoryMgr::deleteSessionHistory(const std::string& session) {
    // Checked here as well as in the callers, since what follows removes a whole folder tree.
    if (!isSessionName(session)) return false;
    auto player = getPlayerDirectory();
    if (!player) return false;
    const fs::path folder = *player / session;
    std::error_code ec;
    // symlink_status looks at the entry itself, so a link at either level is not taken for a
    // folder and what it points to is left alone.
    if (!fs::is_directory(fs::symlink_status(*player, ec)) ||
        !fs::is_directory(fs::symlink_status(folder, ec)))
        return false;
    fs::remove_all(folder, ec);
    if (ec)
        LogMgr::writeToLog("Unable to delete hand history folder " + folder.string() + ": " + ec.message());
    return !ec;
}

std::vector<std::string> PlayerHistoryMgr::sessionFolders() const {
    std::vector<std::string> sessions;
    auto player = getPlayerDirectory();
    std::error_code ec;
    // Never through a link: what is counted or deleted lies inside the player's own folder.
    if (!player || !fs::is_directory(fs::symlink_status(*player, ec))) return sessions;
    for (const auto& name : retrieveDirectoryContents(*player, nullptr)) {
        std::error_code statusError;
        if (isSessionName(name) && fs::is_directory(fs::symlink_status(*player / name, statusError)))
            sessions.push_back(name);
    }
    return sessions;
}

int64_t PlayerHistoryMgr::getSessionSize(const std::string& session) {
    auto player = getPlayerDirectory();
    if (!player || !isSessionName(session)) return 0;
    const fs::path folder = *player / session;
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(*player, ec)) ||
        !fs::is_directory(fs::symlink_status(folder, ec)))
        return 0;
    // Adds up the regular files directly in the folder; subfolders and links are passed over. A
    // file whose size cannot be read, perhaps because it was just deleted, adds nothing.
    int64_t total = 0;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::error_code fileError;
        if (!fs::is_regular_file(entry.symlink_status(fileError))) continue;
        const auto size = entry.file_size(fileError);
        if (!fileError) total += static_cast<int64_t>(size);
    }
    return total;
}

std::string PlayerHistoryMgr::sizeText(int64_t bytes) {
    // Whole-number arithmetic, cut off and not rounded: one and a half MEGABYTE gives 150
    // hundredths and so "1.50". The remainder is padded to two digits, so 105 hundredths read
    // "1.05". Exactly one MEGABYTE still counts as the smaller unit.
    if (bytes > MEGABYTE) {
        const int64_t hundredths = bytes * 100 / MEGABYTE;
        char text[48];
        std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(hundredths / 100),
                      static_cast<long long>(hundredths % 100));
        return std::string(text) + " " + LanguageMgr::text("00807");
    }
    if (bytes > KILOBYTE) return std::to_string(bytes / KILOBYTE) + " " + LanguageMgr::text("00808");
    return std::to_string(bytes) + " " + LanguageMgr::text("00809");
}

std::string PlayerHistoryMgr::calculateHandHistorySize() {
    try {
        int64_t total = 0;
        for (const auto& session : sessionFolders()) total += getSessionSize(session);
        return sizeText(total);
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
        // The caller shows the result as text, so a failure also gives a text instead of an
        // exception.
        return LanguageMgr::text("00804");
    }
}

// ---------------------------------------------------------------------------------------------
// Reading

std::vector<std::string> PlayerHistoryMgr::retrieveDirectoryContents(
    const fs::path& folder, const std::function<bool(const fs::path&)>& filter) const {
    std::vector<std::string> names;
    std::error_code ec;
    // A missing folder is not an error, only an empty list, as with a player who has no stored
    // hands yet.
    if (!fs::is_directory(folder, ec)) return names;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (!filter || filter(entry.path())) names.push_back(entry.path().filename().string());
    // Directories are listed in no particular order. Sorting puts the sessions in order of date,
    // as their names are digits of equal length.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> PlayerHistoryMgr::retrievePlayerSessions() const {
    auto player = getPlayerDirectory();
    if (!player) return {};
    return retrieveDirectoryContents(*player, nullptr);
}

std::vector<GameSession> PlayerHistoryMgr::retrieveSessionGames(const std::string& session) const {
    std::vector<GameSession> games;
    auto player = getPlayerDirectory();
    if (!player || !isSessionName(session)) return games;
    const fs::path folder = *player / session;
    for (const auto& name : retrieveDirectoryContents(folder, nullptr)) {
        // Only the table files this client writes: a regular ".xml" file whose first line is its
        // description. Anything else in the folder is left out of the menu.
        std::error_code ec;
        if (name.size() <= 4 || !name.ends_with(".xml") || !fs::is_regular_file(folder / name, ec)) continue;
        const std::string filename = name.substr(0, name.size() - 4);
        std::string label = convertFileNameToTableName(filename);
        std::string line;
        {
            std::ifstream in(folder / name, std::ios::binary);
            // The description is short; a first line past this is no description.
            char buffer[4096];
            in.getline(buffer, sizeof buffer);
            if (in.gcount() > 0) line.assign(buffer, strnlen(buffer, sizeof buffer));
        }
        // getline stops at LF, so a file with CR LF line ends leaves the CR on the line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.starts_with("<description")) {
            LogMgr::writeToLog("Unable to read game description from game file: " + (folder / name).string());
            continue;
        }
        // The values were escaped when the description was written and are turned back for
        // display. A missing attribute leaves its place in the label empty.
        label += " - " + unescape(quoted(line, "type").value_or("")) + " " +
                 unescape(quoted(line, "stakes").value_or(""));
        // The file name is the key for later requests, the label is for the player. "Main%3A
        // 1.xml" gives the key "Main%3A 1" and a label that starts with "Main: 1".
        games.push_back({filename, label});
    }
    return games;
}

// Only builds the path; the file need not exist, and readGames then returns no hands.
std::optional<fs::path> PlayerHistoryMgr::tableFile(const std::string& session, const std::string& table,
                                                    const std::string& gameId, bool tournament) const {
    auto player = getPlayerDirectory();
    if (!player || !isSessionName(session)) return std::nullopt;
    // The table may be a plain name or a key from the menu, because converting a key again leaves
    // it as it is.
    std::string name = convertTableNameToFileName(table);
    if (tournament) name += " (" + convertTableNameToFileName(gameId) + ")";
    return *player / session / (name + ".xml");
}

// Returns the complete hands in file order as pairs of identifier and text. Lines outside a hand,
// such as a description on its own line, are skipped. The whole file is read at each call, so
// hands added since the last one are included.
std::vector<std::pair<std::string, std::string>> PlayerHistoryMgr::readGames(const fs::path& file) const {
    std::vector<std::pair<std::string, std::string>> games;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        LogMgr::writeToLog("Unable to read hand history file " + file.string());
        return games;
    }
    bool inGame = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!inGame) {
            if (line.find("<game id=\"") == std::string::npos) continue;
            // Opening a hand does not skip the rest of the loop: the line is added to the text and
            // checked for the end tag, so a hand on a single line works too.
            games.push_back({unescape(quoted(line, "id").value_or("")), std::string()});
            inGame = true;
        }
        // CR was removed above, so the text uses LF alone, whatever the file used.
        games.back().second += line + "\n";
        if (line.find(GAME_END) != std::string::npos) inGame = false;
    }
    // A hand still being written (or cut short) is no hand yet.
    if (inGame) {
        LogMgr::writeToLog("Hand history file " + file.string() + " ends inside hand " + games.back().first +
                           "; the hand is left out");
        games.pop_back();
    }
    return games;
}

std::vector<std::string> PlayerHistoryMgr::retrieveTableGames(const std::string& session,
                                                              const std::string& table) const {
    std::vector<std::string> ids;
    // The menu's key already holds a tournament's identifier, as in "Cup (55)", so the path is
    // built as for an ordinary table. Adding the identifier again would give a name that does not
    // exist.
    auto file = tableFile(session, table, "", false);
    if (!file) return ids;
    for (auto& [id, text] : readGames(*file)) ids.push_back(id);
    return ids;
}

std::string PlayerHistoryMgr::retrieveGameDetails(const std::string& session, const std::string& table,
                                                  const std::string& handId) const {
    auto file = tableFile(session, table, "", false);
    if (!file) return {};
    // If an identifier occurs twice, the first hand in the file is returned; an unknown one gives
    // an empty text.
    for (auto& [id, text] : readGames(*file))
        if (id == handId) return text;
    return {};
}

std::string PlayerHistoryMgr::retrieveLatestGameDetails(const std::string& session, const std::string& table,
                                                        const std::string& gameId, bool tournament) const {
    auto file = tableFile(session, table, gameId, tournament);
    if (!file) return {};
    auto games = readGames(*file);
    // Hands are appended as they are played, so the last complete one is the latest.
    return games.empty() ? std::string() : games.back().second;
}

std::optional<std::string> PlayerHistoryMgr::retrieveNextGameDetails(const std::string& session,
                                                                     const std::string& table,
                                                                     const std::string& gameId,
                                                                     const std::string& handId,
                                                                     bool tournament) const {
    return neighbourGameDetails(session, table, gameId, handId, tournament, 1);
}

std::optional<std::string> PlayerHistoryMgr::retrievePreviousGameDetails(const std::string& session,
                                                                         const std::string& table,
                                                                         const std::string& gameId,
                                                                         const std::string& handId,
                                                                         bool tournament) const {
    return neighbourGameDetails(session, table, gameId, handId, tournament, -1);
}

std::optional<std::string> PlayerHistoryMgr::neighbourGameDetails(const std::string& session,
                                                                  const std::string& table,
                                                                  const std::string& gameId,
                                                                  const std::string& handId, bool tournament,
                                                                  int step) const {
    // With hands 7, 8 and 9, step -1 from 8 gives the text of 7, while step 1 from 9 points behind
    // the end and gives none.
    auto file = tableFile(session, table, gameId, tournament);
    if (!file) return std::nullopt;
    const auto games = readGames(*file);
    // The first hand with the identifier that has a neighbour on that side.
    for (size_t i = 0; i < games.size(); ++i) {
        // Signed on purpose: an unsigned index of 0 with step -1 would wrap to a huge number
        // instead of falling below zero.
        const auto j = static_cast<std::ptrdiff_t>(i) + step;
        if (j < 0 || j >= static_cast<std::ptrdiff_t>(games.size())) continue;
        if (games[i].first == handId) return games[static_cast<size_t>(j)].second;
    }
    return std::nullopt;
}

void PlayerHistoryMgr::displayHistory(const std::optional<std::string>& gameId,
                                      const std::optional<std::string>& gameName, bool tournament) {
    // Held weakly so that a waiting task does not keep the manager alive; if it is gone by then,
    // nothing is opened.
    std::weak_ptr<PlayerHistoryMgr> weak = weak_from_this();
    GameClient::runAsAsync("displayHistory", [weak, gameId, gameName, tournament] {
        auto self = weak.lock();
        if (!self) return;
        try {
            self->openViewer(gameId, gameName, tournament);
        } catch (const std::exception& e) {
            LogMgr::writeToLog("Unable to create hand history window", e);
        }
    });
}

void PlayerHistoryMgr::openViewer(const std::optional<std::string>& gameId,
                                  const std::optional<std::string>& gameName, bool tournament) {
    std::shared_ptr<HandHistoryFlashPanel> viewer;
    {
        std::lock_guard g(lock);
        viewer = handHistory;
    }
    // A closed viewer remains in handHistory, so being disposed counts the same as having none.
    const bool fresh = !viewer || viewer->isDisposed();
    if (fresh) {
        if (!hub) throw std::runtime_error("No client for the hand history");
        auto windows = WindowMgr::getInstance();
        viewer = std::make_shared<HandHistoryFlashPanel>(hub->getFlashHub(), hub, shared_from_this(), nullptr,
                                                         windows ? windows->getWindowMode() : 0, 0);
        // The viewer is stored only after its start succeeded, so after a failure the next call
        // builds a new one.
        if (!viewer->start()) throw std::runtime_error("The hand history movie did not start");
        std::lock_guard g(lock);
        handHistory = viewer;
    }
    // A hand is shown only when both table name and identifier are given. With neither, an open
    // viewer is just brought to the front.
    const bool latest = gameId && gameName;
    if (fresh || latest) {
        std::weak_ptr<HandHistoryFlashPanel> weakViewer = viewer;
        const std::optional<std::string> session = getSessionDate();
        // Reading the files may take time, so it runs on a thread of its own. The viewer is held
        // weakly, so one closed and released meanwhile is not loaded.
        ClientThread::startNew("PlayerHistoryMgr (displayHistory)", hub,
                               [weakViewer, fresh, latest, session, gameId, gameName, tournament] {
                                   auto panel = weakViewer.lock();
                                   if (!panel) return;
                                   // A new movie gets the name and the days first, then the hand.
                                   if (fresh) panel->init();
                                   if (!latest || !session) return;
                                   const std::string hand =
                                       panel->getLatestGameHistory(*session, *gameName, *gameId, tournament);
                                   if (!hand.empty()) panel->sendGameDetailsMessage(hand);
                               });
    }
    // Runs for a new viewer and for one already open, so asking again brings the existing window
    // forward.
    if (auto windows = WindowMgr::getInstance()) {
        auto window = windows->findFlashPanelWindow(HandHistoryFlashPanel::ID);
        if (auto bar = ExtensionBarMgr::getInstance()) bar->activateExtension(HandHistoryFlashPanel::ID);
        if (window) windows->setActiveWindow(window);
    }
}

std::shared_ptr<HandHistoryFlashPanel> PlayerHistoryMgr::getViewer() const {
    std::lock_guard g(lock);
    return handHistory;
}

}  // namespace gaming::client
