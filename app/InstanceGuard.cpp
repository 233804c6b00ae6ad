#include "app/InstanceGuard.h"

#include <unistd.h>

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {
constexpr char kActivate[] = "activate\n";
}

CInstanceGuard::CInstanceGuard(const QString& name, QObject* parent)
    : QObject(parent), m_serverName(name + "-" + QString::number(::getuid())) {}

CInstanceGuard::~CInstanceGuard() {
    if (m_server != nullptr) {
        m_server->close();
    }
}

bool CInstanceGuard::Acquire() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) {
        dir = QDir::tempPath();
    }
    m_lock = std::make_unique<QLockFile>(dir + "/" + m_serverName + ".lock");
    // A lock left by a process that died is taken over (the lock file records its pid).
    if (!m_lock->tryLock(0)) {
        m_lock.reset();
        return false;
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(m_serverName);  // a socket file left behind by a crash
    if (m_server->listen(m_serverName)) {
        connect(m_server, &QLocalServer::newConnection, this, &CInstanceGuard::OnConnection);
    }
    return true;
}

bool CInstanceGuard::AskRunningToComeForward(int timeoutMilliseconds) {
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMilliseconds)) {
        return false;
    }
    socket.write(kActivate);
    const bool sent = socket.waitForBytesWritten(timeoutMilliseconds);
    socket.disconnectFromServer();
    return sent;
}

void CInstanceGuard::OnConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto readRequest = [this, socket] {
            if (socket->readAll().contains("activate") && m_onActivate) {
                m_onActivate();
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, readRequest);
        if (socket->bytesAvailable() > 0) {
            readRequest();
        }
    }
}
