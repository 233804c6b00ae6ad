#include "app/InstanceGuard.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include "app/RuntimeFolder.h"
#include "shell/InstallPath.h"

namespace {
constexpr char kActivate[] = "activate\n";
constexpr char kStatus[] = "status\n";
}  // namespace

CInstanceGuard::CInstanceGuard(const QString& name, QObject* parent)
    : QObject(parent), m_strName(name + "-" + QString::number(::getuid())) {}

CInstanceGuard::~CInstanceGuard() {
    if (m_pServer != nullptr) {
        m_pServer->close();
    }
}

bool CInstanceGuard::Acquire(std::string& whyNot) {
    // The program is about to run and make its base folder anyway.
    const RuntimeFolder folder = FindRuntimeFolder(true);
    const QString& dir = folder.strPath;
    if (dir.isEmpty()) {
        whyNot = "Tessivo has no private folder for its one-instance lock: " +
                 (folder.strProblem.empty() ? std::string("no base folder and no home folder")
                                            : folder.strProblem) +
                 ".\nSet XDG_RUNTIME_DIR to the session's runtime folder, or make the folder "
                 "this user's own and closed to others.";
        return false;
    }
    // The socket lies beside the lock: a bare name would put it in the shared temporary
    // folder, where another user could take the name first.
    m_strServerName = Stem(dir) + ".socket";
    m_pLock = std::make_unique<QLockFile>(Stem(dir) + ".lock");
    // A lock left by a process that died is taken over (the lock file records its pid).
    if (!m_pLock->tryLock(0)) {
        m_pLock.reset();
        return false;
    }
    // A program started without the session (cron) finds only the user's own folder: the lock
    // is held there too, so that the two exclude each other. Refused there, the one that holds
    // it has its socket there.
    const QString own = FindOwnFolder(true).strPath;
    if (!own.isEmpty() && own != dir) {
        m_pOwnLock = std::make_unique<QLockFile>(Stem(own) + ".lock");
        if (!m_pOwnLock->tryLock(0)) {
            m_pOwnLock.reset();
            m_pLock.reset();
            m_strServerName = Stem(own) + ".socket";
            return false;
        }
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

QString CInstanceGuard::Stem(const QString& dir) const {
    // One program per user and base folder: several cameras run side by side, each in its own
    // base folder, while run and the desktop program of one base folder still exclude each
    // other. The folder is named by a hash, which keeps the socket's path short.
    const QString base = QString::fromStdString(ReadInstallPath());
    const QString canonical = QFileInfo(base).canonicalFilePath();
    const QByteArray hash = QCryptographicHash::hash(
        (canonical.isEmpty() ? base : canonical).toUtf8(), QCryptographicHash::Sha1);
    return dir + "/" + m_strName + "-" + QString::fromLatin1(hash.toHex().left(16));
}

CInstanceGuard::AskResult CInstanceGuard::AskStatus(std::string& answer, int timeoutMilliseconds) {
    // A look only: a folder not there holds no program. The program may have been started with
    // the session's folder or without it.
    QStringList dirs;
    for (const QString& dir : {PrivateRuntimeFolder(false), FindOwnFolder(false).strPath}) {
        if (!dir.isEmpty() && !dirs.contains(dir)) {
            dirs.append(dir);
        }
    }
    std::unique_ptr<QLocalSocket> socket;
    for (const QString& dir : dirs) {
        auto tried = std::make_unique<QLocalSocket>();
        tried->connectToServer(Stem(dir) + ".socket");
        if (tried->waitForConnected(timeoutMilliseconds)) {
            socket = std::move(tried);
            break;
        }
    }
    if (!socket) {
        // No socket: nothing runs, unless a lock says a program holds it all the same.
        for (const QString& dir : dirs) {
            if (QLockFile lock(Stem(dir) + ".lock"); !lock.tryLock(0)) {
                return AskResult::NoAnswer;
            }
        }
        return AskResult::NoneRunning;
    }
    socket->write(kStatus);
    QByteArray reply;
    QDeadlineTimer deadline(timeoutMilliseconds);
    while (!reply.endsWith('\n') && !deadline.hasExpired() &&
           socket->state() == QLocalSocket::ConnectedState) {
        socket->waitForReadyRead(static_cast<int>(deadline.remainingTime()));
        reply += socket->readAll();
    }
    reply += socket->readAll();
    if (!reply.endsWith('\n')) {
        return AskResult::NoAnswer;
    }
    reply.chop(1);
    answer = reply.toStdString();
    return AskResult::Answered;
}

void CInstanceGuard::OnConnection() {
    while (QLocalSocket* socket = m_pServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto readRequest = [this, socket] {
            const QByteArray request = socket->readAll();
            if (request.contains("activate") && m_onActivate) {
                m_onActivate();
            }
            // Answered from what the program holds; the reply goes out as the loop turns.
            if (request.contains("status")) {
                const std::string answer = m_onStatus ? m_onStatus() : std::string("{}");
                socket->write(answer.data(), static_cast<qint64>(answer.size()));
                socket->write("\n");
                socket->disconnectFromServer();
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, readRequest);
        if (socket->bytesAvailable() > 0) {
            readRequest();
        }
    }
}
