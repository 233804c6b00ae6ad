#include "app/RuntimeFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cstdio>
#include <filesystem>

#include "shell/InstallPath.h"

namespace {
enum class Need { Private, NotWritableByOthers };

// Empty when dir is a folder (not a link) of this user that fits the need; else why not.
// A folder that is not there says so with an empty problem and missing set.
std::string Check(const QString& dir, Need need, bool& missing) {
    struct stat st {};
    missing = false;
    if (lstat(QFile::encodeName(dir).constData(), &st) != 0) {
        missing = true;
        return "";
    }
    const std::string name = dir.toStdString();
    if (!S_ISDIR(st.st_mode)) {
        return name + " is not a folder";
    }
    if (st.st_uid != ::geteuid()) {
        return name + " belongs to another user";
    }
    const mode_t open = need == Need::Private ? 077 : 022;
    if ((st.st_mode & open) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        return name + (need == Need::Private ? " may be entered" : " may be written") +
               " by other users (mode " + mode + ")";
    }
    return "";
}

// folder in parent: parent must be this user's and written by no one else, folder private.
// Either is made when make allows and it is not there yet.
bool TryIn(const QString& parent, const QString& folder, bool make, RuntimeFolder& found) {
    bool missing = false;
    std::string problem = Check(parent, Need::NotWritableByOthers, missing);
    if (missing && make) {
        std::error_code ec;
        std::filesystem::create_directories(QFile::encodeName(parent).toStdString(), ec);
        problem = Check(parent, Need::NotWritableByOthers, missing);
    }
    if (missing || !problem.empty()) {
        found.strProblem = problem;
        return false;
    }
    const QString dir = parent + "/" + folder;
    problem = Check(dir, Need::Private, missing);
    if (missing && make) {
        mkdir(QFile::encodeName(dir).constData(), 0700);
        problem = Check(dir, Need::Private, missing);
    }
    if (missing || !problem.empty()) {
        found.strProblem = problem;
        return false;
    }
    found = {dir, ""};
    return true;
}

QString CacheFolder() {
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.startsWith('/')) {
        return cache;
    }
    const QString home = qEnvironmentVariable("HOME");
    return home.startsWith('/') ? home + "/.cache" : QString();
}
}  // namespace

QString SessionFolder() {
    // The session's own folder only: without XDG_RUNTIME_DIR Qt would offer one it makes in the
    // temporary folder, whose name another user can take first.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    bool missing = false;
    return !runtime.isEmpty() && Check(runtime, Need::Private, missing).empty() && !missing
               ? runtime
               : QString();
}

RuntimeFolder FindRuntimeFolder(bool make) {
    const QString session = SessionFolder();
    return session.isEmpty() ? FindOwnFolder(make) : RuntimeFolder{session, ""};
}

RuntimeFolder FindUserFolder(bool make) {
    RuntimeFolder found;
    const QString cache = CacheFolder();
    if (!cache.isEmpty()) {
        TryIn(cache, "tessivo-run", make, found);
    }
    return found;
}

RuntimeFolder FindOwnFolder(bool make) {
    // Folders of the user's own, which no other user can make first. A problem with the first
    // is the one to tell, unless the second has one too.
    RuntimeFolder found;
    const QString base = QString::fromStdString(ReadInstallPath());
    if (!base.isEmpty() && TryIn(base, ".run", make, found)) {
        return found;
    }
    const std::string first = found.strProblem;
    found = FindUserFolder(make);
    if (found.strPath.isEmpty() && found.strProblem.empty()) {
        found.strProblem = first;
    }
    return found;
}

QString PrivateRuntimeFolder(bool make) {
    return FindRuntimeFolder(make).strPath;
}
