#include "app/RuntimeFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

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
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && IsPrivateFolder(runtime)) {
        return runtime;
    }
    const QString own = QDir::tempPath() + "/tessivo-runtime-" + QString::number(::geteuid());
    mkdir(QFile::encodeName(own).constData(), 0700);
    return IsPrivateFolder(own) ? own : QString();
}
