#include "app/InstanceChannel.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

// A start that finds no listener gives up soon: the first start must not wait for long.
constexpr int kConnectTimeoutMs = 1000;
constexpr int kMessageTimeoutMs = 3000;

} // namespace

QString InstanceChannel::ServerName()
{
    // One per user and configuration folder: copies that share their state file and recovery
    // folder are the ones that must not run side by side.
    const QByteArray config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toUtf8();
    return QStringLiteral("ksalta-ide-")
           + QString::fromLatin1(QCryptographicHash::hash(config, QCryptographicHash::Sha1).toHex().left(16));
}

bool InstanceChannel::HandOver(const QString& name, const QStringList& projects)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << projects;
    socket.write(message);
    if (!socket.waitForBytesWritten(kMessageTimeoutMs))
        return false;
    // The other copy closes its end once it has read the whole message.
    socket.waitForDisconnected(kMessageTimeoutMs);
    return true;
}

InstanceChannel::InstanceChannel(const QString& name, QObject* parent) : QObject(parent)
{
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name)) {
        // A socket file that nobody answers on is what a copy that crashed left; one that a
        // copy answers on is that copy's (started at the same moment as this one).
        QLocalSocket probe;
        probe.connectToServer(name);
        if (!probe.waitForConnected(kConnectTimeoutMs)) {
            QLocalServer::removeServer(name);
            server_->listen(name);
        }
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                QDataStream in(socket);
                in.startTransaction();
                QStringList projects;
                in >> projects;
                if (!in.commitTransaction())
                    return; // the rest of the message is still on its way
                socket->disconnectFromServer();
                Q_EMIT Asked(projects);
            });
        }
    });
}

bool InstanceChannel::Listening() const
{
    return server_->isListening();
}
