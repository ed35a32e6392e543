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
        const QString movieId = path.mid(own.size() + 1);

        // Closing one side closes the other, once.
        auto closeBoth = [safeWs, tcp] {
            if (!safeWs) return;
            tcp->disconnect();
            tcp->abort();
            safeWs->disconnect();
            safeWs->abort();
            safeWs->deleteLater();
        };
        // What the movie sends before the listener connection is up waits in the socket's buffer,
        // as what the listener has not read yet does (also while the panel catches up, when the
        // listener reads no further). The web socket cannot be paused, so a movie that sends on
        // past the bound meanwhile loses its link, as one whose text never ends.
        auto toListener = [this, tcp, closeBoth, movieId](const QByteArray& message) {
            if (tcp->bytesToWrite() + message.size() > MAX_UNSENT_BYTES) {
                closeBoth();
                return;
            }
            tcp->write(message);
            if (!movieId.isEmpty()) emit textFromMovie(movieId);
        };
        connect(ws, &QWebSocket::binaryMessageReceived, tcp, toListener);
        connect(ws, &QWebSocket::textMessageReceived, tcp,
                [toListener](const QString& message) { toListener(message.toUtf8()); });
        connect(ws, &QWebSocket::disconnected, tcp, closeBoth);
        connect(tcp, &QTcpSocket::disconnected, ws, closeBoth);
        connect(tcp, &QTcpSocket::errorOccurred, ws, closeBoth);
        connect(tcp, &QTcpSocket::readyRead, ws, [this, tcp, safeWs, fromListener, closeBoth, movieId] {
            fromListener->append(tcp->readAll());
            qsizetype start = 0;
            for (qsizetype nul; (nul = fromListener->indexOf('\0', start)) >= 0; start = nul + 1) {
                safeWs->sendBinaryMessage(fromListener->mid(start, nul + 1 - start));
            }
            if (start > 0 && !movieId.isEmpty()) emit textToMovie(movieId);
            fromListener->remove(0, start);
            if (fromListener->size() > MAX_PENDING_BYTES) closeBoth();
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

}  // namespace gaming::client::movie
