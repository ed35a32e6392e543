#include "gaming/client/platform/movie/MovieSocketBridge.h"

#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>
#include <memory>

namespace gaming::client::movie {

MovieSocketBridge::MovieSocketBridge(std::function<int()> listenerPort, QObject* parent,
                                     std::function<void(uint16_t, bool)> ownLink)
    : QObject(parent),
      listenerPort_(std::move(listenerPort)),
      ownLink_(std::move(ownLink)),
      server_(new QWebSocketServer(QStringLiteral("movies"), QWebSocketServer::NonSecureMode, this)) {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    for (quint32 w : words) secret_ += QStringLiteral("%1").arg(w, 8, 16, QLatin1Char('0'));
    connect(server_, &QWebSocketServer::newConnection, this, &MovieSocketBridge::onNewConnection);
    server_->listen(QHostAddress::LocalHost, 0);
}

MovieSocketBridge::~MovieSocketBridge() = default;

bool MovieSocketBridge::isListening() const {
    return server_->isListening();
}

uint16_t MovieSocketBridge::port() const {
    return server_->serverPort();
}

QString MovieSocketBridge::endpointUrl(const QString& movieId) const {
    const QString url = QStringLiteral("ws://127.0.0.1:%1/%2").arg(server_->serverPort()).arg(secret_);
    return movieId.isEmpty() ? url : url + QLatin1Char('/') + movieId;
}

void MovieSocketBridge::onNewConnection() {
    while (QWebSocket* ws = server_->nextPendingConnection()) {
        ws->setParent(this);
        const QString path = ws->requestUrl().path();
        const QString own = QLatin1Char('/') + secret_;
        if (path != own && !path.startsWith(own + QLatin1Char('/'))) {
            ++refused_;
            ws->abort();
            ws->deleteLater();
            continue;
        }
        ++joined_;
        ws->setMaxAllowedIncomingMessageSize(static_cast<quint64>(MAX_PENDING_BYTES));
        auto* tcp = new QTcpSocket(ws);
        QPointer<QWebSocket> safeWs(ws);
        // Held by the one connection that reads the listener; goes with it.
        auto fromListener = std::make_shared<QByteArray>();
        // "<movie id>" or "<movie id>/<serial>": the serial is the page's name for the link.
        const QString named = path.mid(own.size() + 1);
        const QString movieId = named.section(QLatin1Char('/'), 0, 0);
        const QString linkKey = named.contains(QLatin1Char('/')) ? named : QString();
        auto read = std::make_shared<qint64>(0);

        // Closing one side closes the other, once; the bridge's own reason is told.
        QPointer<MovieSocketBridge> self(this);
        auto closeBoth = [self, safeWs, tcp, movieId, linkKey](const QString& why = {}) {
            if (!safeWs) return;
            tcp->disconnect();
            tcp->abort();
            safeWs->disconnect();
            safeWs->abort();
            safeWs->deleteLater();
            if (!self) return;
            if (!linkKey.isEmpty()) self->links_.remove(linkKey);
            if (!why.isEmpty()) emit self->linkClosed(movieId, why);
        };
        if (!linkKey.isEmpty()) links_.insert(linkKey, Link{read, closeBoth});
        // What the movie sends before the listener connection is up waits in the socket's buffer,
        // as what the listener has not read yet does (also while the panel catches up, when the
        // listener reads no further). The web socket cannot be paused, so a movie that sends on
        // past the bound meanwhile loses its link, as one whose text never ends.
        auto toListener = [this, tcp, closeBoth, movieId, read](const QByteArray& message) {
            *read += message.size();
            if (tcp->bytesToWrite() + message.size() > MAX_UNSENT_BYTES) {
                closeBoth(QStringLiteral("the movie sent %1 MiB more than the client took")
                              .arg(MAX_UNSENT_BYTES >> 20));
                return;
            }
            tcp->write(message);
            if (!movieId.isEmpty()) emit textFromMovie(movieId);
        };
        connect(ws, &QWebSocket::binaryMessageReceived, tcp, toListener);
        connect(ws, &QWebSocket::textMessageReceived, tcp,
                [toListener](const QString& message) { toListener(message.toUtf8()); });
        connect(ws, &QWebSocket::disconnected, tcp, [closeBoth] { closeBoth(); });
        connect(tcp, &QTcpSocket::disconnected, ws, [closeBoth] { closeBoth(); });
        connect(tcp, &QTcpSocket::errorOccurred, ws, [closeBoth] { closeBoth(); });
        connect(tcp, &QTcpSocket::readyRead, ws, [this, tcp, safeWs, fromListener, closeBoth, movieId] {
            fromListener->append(tcp->readAll());
            qsizetype start = 0;
            for (qsizetype nul; (nul = fromListener->indexOf('\0', start)) >= 0; start = nul + 1) {
                // The movie's side takes what it is sent only as its page reads it: a page that
                // does not (stopped, or not keeping up) holds the client's texts here.
                if (safeWs->bytesToWrite() > MAX_UNSENT_BYTES) {
                    closeBoth(QStringLiteral("the movie did not take %1 MiB of the client's texts")
                                  .arg(MAX_UNSENT_BYTES >> 20));
                    return;
                }
                safeWs->sendBinaryMessage(fromListener->mid(start, nul + 1 - start));
            }
            if (start > 0 && !movieId.isEmpty()) emit textToMovie(movieId);
            fromListener->remove(0, start);
            if (fromListener->size() > MAX_PENDING_BYTES)
                closeBoth(QStringLiteral("the client sent a text of more than %1 MiB")
                              .arg(MAX_PENDING_BYTES >> 20));
        });
        // Bound first: the listener learns the port before the connection reaches it.
        if (ownLink_ && tcp->bind(QHostAddress::LocalHost, 0)) {
            const quint16 local = tcp->localPort();
            ownLink_(local, true);
            connect(tcp, &QObject::destroyed, this, [this, local] { ownLink_(local, false); });
        }
        tcp->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(listenerPort_()));
    }
}

void MovieSocketBridge::pageSent(const QString& movieId, int serial, qint64 sent) {
    const auto it = links_.constFind(movieId + QLatin1Char('/') + QString::number(serial));
    if (it == links_.constEnd()) return;
    // What the page sent and the bridge has not read lies in the web engine's network side.
    if (sent - *it->read > MAX_UNREAD_BYTES) {
        const Link link = *it;
        link.close(QStringLiteral("the movie sent texts faster than the client read them (%1 MiB unread)")
                       .arg((sent - *link.read) >> 20));
    }
}

}  // namespace gaming::client::movie
