#include "app/InstanceGuard.h"

#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>

#include "app/RuntimeFolder.h"

namespace {
constexpr char kActivate[] = "activate\n";
}  // namespace

CInstanceGuard::CInstanceGuard(const QString& name, QObject* parent)
    : QObject(parent), m_strName(name + "-" + QString::number(::getuid())) {}

CInstanceGuard::~CInstanceGuard() {
    if (m_pServer != nullptr) {
        m_pServer->close();
    }
}

bool CInstanceGuard::Acquire() {
    const QString dir = PrivateRuntimeFolder();
    if (dir.isEmpty()) {
        // Another user holds the only places there are: run, rather than let them keep this
        // user's program from starting.
        return true;
    }
    // The socket lies beside the lock: a bare name would put it in the shared temporary
    // folder, where another user could take the name first.
    m_strServerName = dir + "/" + m_strName + ".socket";
    m_pLock = std::make_unique<QLockFile>(dir + "/" + m_strName + ".lock");
    // A lock left by a process that died is taken over (the lock file records its pid).
    if (!m_pLock->tryLock(0)) {
        m_pLock.reset();
        return false;
    }
    m_pServer = new QLocalServer(this);
    m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(m_strServerName);  // a socket file left behind by a crash
    if (m_pServer->listen(m_strServerName)) {
        connect(m_pServer, &QLocalServer::newConnection, this, &CInstanceGuard::OnConnection);
    }
    return true;
}

bool CInstanceGuard::AskRunningToComeForward(int timeoutMilliseconds) {
    QLocalSocket socket;
    socket.connectToServer(m_strServerName);
    if (!socket.waitForConnected(timeoutMilliseconds)) {
        return false;
    }
    socket.write(kActivate);
    const bool sent = socket.waitForBytesWritten(timeoutMilliseconds);
    socket.disconnectFromServer();
    return sent;
}

void CInstanceGuard::OnConnection() {
    while (QLocalSocket* socket = m_pServer->nextPendingConnection()) {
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
