#include "imaging/SaveFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <utility>

namespace {
std::atomic<unsigned> g_nextTemp{0};
constexpr char kTempPrefix[] = ".tessivo-";
constexpr char kTempSuffix[] = ".tmp";

// The process id in a name of our temporary files (".tessivo-PID-N.tmp"), or 0 for any other
// name.
pid_t TempFileOwner(const char* name) {
    const std::size_t length = std::strlen(name);
    const std::size_t prefix = sizeof kTempPrefix - 1;
    const std::size_t suffix = sizeof kTempSuffix - 1;
    if (length <= prefix + suffix || std::strncmp(name, kTempPrefix, prefix) != 0 ||
        std::strcmp(name + length - suffix, kTempSuffix) != 0) {
        return 0;
    }
    const char* end = name + length - suffix;
    long pid = 0;
    unsigned long serial = 0;
    const auto first = std::from_chars(name + prefix, end, pid);
    if (first.ec != std::errc() || pid <= 0 || first.ptr == end || *first.ptr != '-') {
        return 0;
    }
    const auto second = std::from_chars(first.ptr + 1, end, serial);
    if (second.ec != std::errc() || second.ptr != end || first.ptr + 1 == end) {
        return 0;
    }
    return static_cast<pid_t>(pid);
}

// A process that was killed in the middle of a save left its temporary file behind: remove the
// ones of this user whose process is gone. A live process (ours or another save running now)
// keeps its file.
void RemoveStaleTempFiles(const std::string& folder) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        return;
    }
    while (const dirent* entry = readdir(dir)) {
        const pid_t owner = TempFileOwner(entry->d_name);
        if (owner == 0 || owner == getpid() || kill(owner, 0) == 0 || errno != ESRCH) {
            continue;
        }
        struct stat st {};
        if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && st.st_uid == geteuid()) {
            unlinkat(dirfd(dir), entry->d_name, 0);
        }
    }
    closedir(dir);
}
}  // namespace

CSaveFile::CSaveFile(std::string path) : m_strPath(std::move(path)) {}

CSaveFile::~CSaveFile() {
    Discard();
}

bool CSaveFile::Open() {
    Discard();
    // In the target's folder, so that the rename stays on one file system; a short name of its
    // own, so that a target name near the length limit still gets one.
    const std::size_t slash = m_strPath.rfind('/');
    const std::string folder = m_strPath.substr(0, slash == std::string::npos ? 0 : slash + 1);
    RemoveStaleTempFiles(folder);
    // A file that is replaced keeps its permission bits (a private image stays private).
    struct stat target {};
    const bool replacing = stat(m_strPath.c_str(), &target) == 0 && S_ISREG(target.st_mode);
    // O_EXCL with a name nobody else uses; mode 0666 so the umask decides as for any new file.
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_strTempPath = folder + kTempPrefix + std::to_string(getpid()) + "-" +
                        std::to_string(g_nextTemp.fetch_add(1)) + kTempSuffix;
        const int fd = open(m_strTempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // Before any byte is written, so the image is never readable beyond the old bits.
            if (replacing && fchmod(fd, target.st_mode & 07777) != 0) {
                close(fd);
                unlink(m_strTempPath.c_str());
                m_strTempPath.clear();
                return false;
            }
            m_pFile = fdopen(fd, "wb");
            if (m_pFile == nullptr) {
                close(fd);
                unlink(m_strTempPath.c_str());
                m_strTempPath.clear();
                return false;
            }
            return true;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    m_strTempPath.clear();
    return false;
}

bool CSaveFile::Commit() {
    if (m_pFile == nullptr) {
        return false;
    }
    bool ok = std::fflush(m_pFile) == 0 && !std::ferror(m_pFile) && fdatasync(fileno(m_pFile)) == 0;
    ok = std::fclose(m_pFile) == 0 && ok;
    m_pFile = nullptr;
    if (ok && std::rename(m_strTempPath.c_str(), m_strPath.c_str()) == 0) {
        m_strTempPath.clear();
        return true;
    }
    Discard();
    return false;
}

void CSaveFile::Discard() {
    if (m_pFile != nullptr) {
        std::fclose(m_pFile);
        m_pFile = nullptr;
    }
    if (!m_strTempPath.empty()) {
        unlink(m_strTempPath.c_str());
        m_strTempPath.clear();
    }
}
