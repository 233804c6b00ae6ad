#include "imaging/SaveFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <utility>

namespace {
std::atomic<unsigned> g_nextTemp{0};
}

CSaveFile::CSaveFile(std::string path) : m_strPath(std::move(path)) {}

CSaveFile::~CSaveFile() {
    Discard();
}

bool CSaveFile::Open() {
    Discard();
    // O_EXCL with a name nobody else uses; mode 0666 so the umask decides as for any new file.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // In the target's folder, so that the rename stays on one file system; a short name of
        // its own, so that a target name near the length limit still gets one.
        const std::size_t slash = m_strPath.rfind('/');
        m_strTempPath = m_strPath.substr(0, slash == std::string::npos ? 0 : slash + 1) +
                        ".tessivo-" + std::to_string(getpid()) + "-" +
                        std::to_string(g_nextTemp.fetch_add(1)) + ".tmp";
        const int fd = open(m_strTempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_pFile = fdopen(fd, "wb");
            if (m_pFile == nullptr) {
                close(fd);
                unlink(m_strTempPath.c_str());
                m_strTempPath.clear();
                return false;
            }
            m_bFailed = false;
            return true;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    m_strTempPath.clear();
    return false;
}

bool CSaveFile::Write(const void* data, std::size_t size) {
    if (m_pFile == nullptr || m_bFailed) {
        return false;
    }
    if (size > 0 && std::fwrite(data, 1, size, m_pFile) != size) {
        m_bFailed = true;
    }
    return !m_bFailed;
}

bool CSaveFile::Commit() {
    if (m_pFile == nullptr) {
        return false;
    }
    bool ok = !m_bFailed && std::fflush(m_pFile) == 0 && !std::ferror(m_pFile) &&
              fdatasync(fileno(m_pFile)) == 0;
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
