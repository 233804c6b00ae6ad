#pragma once
// One running program per user: a lock file decides who runs, and a local socket lets a second
// start ask the running one to come forward.
#include <QLockFile>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;

class CInstanceGuard : public QObject {
    Q_OBJECT
public:
    // name: the executable's base name; the user's id is added so users do not meet.
    explicit CInstanceGuard(const QString& name, QObject* parent = nullptr);
    ~CInstanceGuard() override;

    // True when this process is now the one instance; held until it ends. Also true, guarding
    // nothing, when no private folder exists to hold the lock and the socket.
    bool Acquire();
    // Asks the running instance to come forward; false when it could not be reached in time.
    bool AskRunningToComeForward(int timeoutMilliseconds = 2000);
    // Called in the running instance when a later start asked it to come forward.
    void SetActivationHandler(std::function<void()> handler) { m_onActivate = std::move(handler); }

    // The path of the local socket, in the user's private runtime folder; empty until Acquire.
    QString ServerName() const { return m_strServerName; }

private:
    void OnConnection();

    // The executable's base name and the user's id: the lock's and the socket's name.
    QString m_strName;
    QString m_strServerName;
    std::unique_ptr<QLockFile> m_pLock;
    QLocalServer* m_pServer = nullptr;
    std::function<void()> m_onActivate;
};
