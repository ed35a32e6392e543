#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class QWebSocketServer;

namespace gaming::client::movie {

// Joins the sockets that movies open inside the engine to the movie listener. The engine turns
// a movie's socket into a WebSocket to this endpoint on 127.0.0.1; every WebSocket accepted
// here gets a TCP connection of its own to the listener's port, so the listener applies its
// checks (loopback, same user, panel id first, one link per panel, size caps) as for any movie.
// Only the engine's own pages know the path of the endpoint: it carries a secret chosen per
// run, and a WebSocket that asks for any other path is closed unanswered.
//
// Frames: each binary (or text) message of the movie goes to the listener as it is, its
// terminating NUL included; the listener's stream is cut after every NUL and each text goes
// to the movie as one binary message with its NUL.
class MovieSocketBridge : public QObject {
    Q_OBJECT
public:
    // Lives on the thread that creates it (the UI thread); listens at once. Each link is joined
    // to the listener's port as `listenerPort` gives it then, from a local port told to
    // `ownLink` (open, then closed) so that the listener knows it for the client's own.
    explicit MovieSocketBridge(std::function<int()> listenerPort, QObject* parent = nullptr,
                               std::function<void(uint16_t, bool)> ownLink = {});
    ~MovieSocketBridge() override;

    bool isListening() const;
    // The address the engine's pages give as the proxy of the listener's port; with a movie's
    // id, the texts that go to that movie are told (textToMovie).
    QString endpointUrl(const QString& movieId = {}) const;
    uint16_t port() const;
    // Links joined so far, and WebSockets refused for a wrong path.
    uint64_t joinedCount() const { return joined_.load(); }
    uint64_t refusedCount() const { return refused_.load(); }

    // The longest text held back while its NUL has not come (either direction); a longer one
    // closes the pair, as the listener would.
    static constexpr qsizetype MAX_PENDING_BYTES = 64 << 20;
    // The most of the movie's texts held while the listener has not taken them; a movie that
    // sends on past it loses its link (a web socket cannot be told to stop reading). The same
    // bound holds for the listener's texts the movie has not taken.
    static constexpr qint64 MAX_UNSENT_BYTES = 64 << 20;
    // The most of what a movie's page has sent on a link that may be on its way to the bridge,
    // not yet read by it: the web engine's network side holds whatever the bridge has not read,
    // without a bound, in the client's process. A page says how much it has sent every
    // SENT_REPORT_BYTES (MoviePage.html); past this bound the link is closed.
    static constexpr qint64 MAX_UNREAD_BYTES = 16 << 20;
    static constexpr qint64 SENT_REPORT_BYTES = 1 << 20;

    // The page of the movie of this id has sent `sent` bytes so far on its link `serial` (as its
    // address named them). UI thread.
    void pageSent(const QString& movieId, int serial, qint64 sent);

signals:
    // A text of the listener has gone to the movie of this id (as its page's address named it).
    void textToMovie(const QString& movieId);
    // The movie of this id has sent a text to the listener.
    void textFromMovie(const QString& movieId);
    // The link of the movie of this id was closed by the bridge, for this reason.
    void linkClosed(const QString& movieId, const QString& why);

private:
    void onNewConnection();

    const std::function<int()> listenerPort_;
    const std::function<void(uint16_t, bool)> ownLink_;
    QWebSocketServer* server_;
    QString secret_;
    std::atomic<uint64_t> joined_{0};
    std::atomic<uint64_t> refused_{0};
    // The links whose pages name them, by "<movie id>/<serial>": what the bridge has read of the
    // page, and how to close the link.
    struct Link {
        std::shared_ptr<qint64> read;
        std::function<void(const QString&)> close;
    };
    QHash<QString, Link> links_;
};

}  // namespace gaming::client::movie
