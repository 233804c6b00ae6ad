#pragma once
// One running program per user and base folder: a lock file decides who runs, and a local
// socket lets a second start ask the running one to come forward or for its status.
#include <QLockFile>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>

class QLocalServer;

class CInstanceGuard : public QObject {
    Q_OBJECT
public:
    // name: the executable's base name; the user's id is added so users do not meet, and the
    // base folder as it is when the guard is used (after --home).
    explicit CInstanceGuard(const QString& name, QObject* parent = nullptr);
    ~CInstanceGuard() override;

    // True when this process is now the one instance; held until it ends. False when another
    // holds it, or, with whyNot saying so, when no folder of this user's own can hold the lock
    // (another user could have taken its place).
    bool Acquire(std::string& whyNot);
    // Asks the running instance to come forward; false when it could not be reached in time.
    bool AskRunningToComeForward(int timeoutMilliseconds = 2000);
    // Called in the running instance when a later start asked it to come forward.
    void SetActivationHandler(std::function<void()> handler) { m_onActivate = std::move(handler); }
    // Called in the running instance, on its thread, when tessivo-cli status asks: the answer
    // (one line).
    void SetStatusHandler(std::function<std::string()> handler) { m_onStatus = std::move(handler); }

    // From another process: asks the running instance for its status, waiting at most the
    // time-out for the answer.
    enum class AskResult { Answered, NoneRunning, NoAnswer };
    AskResult AskStatus(std::string& answer, int timeoutMilliseconds = 3000);

    // The path of the local socket, in the user's private runtime folder; empty until Acquire.
    QString ServerName() const { return m_strServerName; }

private:
    void OnConnection();
    // The lock's and the socket's path without their endings.
    QString Stem(const QString& dir) const;

    // The executable's base name and the user's id: the lock's and the socket's name.
    QString m_strName;
    QString m_strServerName;
    std::unique_ptr<QLockFile> m_pLock;
    // The same lock in the user's own folder when the session's folder holds the first.
    std::unique_ptr<QLockFile> m_pOwnLock;
    QLocalServer* m_pServer = nullptr;
    std::function<void()> m_onActivate;
    std::function<std::string()> m_onStatus;
};
