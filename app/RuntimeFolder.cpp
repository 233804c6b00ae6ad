#include "app/RuntimeFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "shell/InstallPath.h"

namespace {
// A folder that only this user can enter (not a link): what lies in it cannot be taken or
// replaced by another user first.
bool IsPrivateFolder(const QString& dir) {
    struct stat st {};
    return lstat(QFile::encodeName(dir).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}
}  // namespace

QString PrivateRuntimeFolder() {
    // The session's own folder only: without XDG_RUNTIME_DIR Qt would offer one it makes in the
    // temporary folder, whose name another user can take first.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && IsPrivateFolder(runtime)) {
        return runtime;
    }
    // Without one (cron, su): a folder in the base folder, which is the user's own, so no other
    // user can make it first and switch the rule off. A base folder not made yet is not made
    // here (a read-only start writes nothing).
    const QString base = QString::fromStdString(ReadInstallPath());
    struct stat st {};
    if (!base.isEmpty() && lstat(QFile::encodeName(base).constData(), &st) == 0 &&
        S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 022) == 0) {
        const QString inBase = base + "/.run";
        mkdir(QFile::encodeName(inBase).constData(), 0700);
        if (IsPrivateFolder(inBase)) {
            return inBase;
        }
    }
    const QString own = QDir::tempPath() + "/tessivo-runtime-" + QString::number(::geteuid());
    mkdir(QFile::encodeName(own).constData(), 0700);
    return IsPrivateFolder(own) ? own : QString();
}
