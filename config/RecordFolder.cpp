#include "config/RecordFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "config/RecordName.h"

namespace fs = std::filesystem;

namespace {
std::atomic<unsigned> g_nextTemp{0};

bool EndsWithIgnoringCase(const std::string& name, const std::string& ending) {
    return name.size() >= ending.size() &&
           SameRecordName(std::string_view(name).substr(name.size() - ending.size()), ending);
}

// Plain files, and names whose file cannot be reached (a dangling link) so that loading reports
// them; never folders, nor pipes and devices, whose reading could block.
bool IsFileToLoad(const fs::directory_entry& entry) {
    std::error_code ec;
    const fs::file_status status = entry.status(ec);
    switch (status.type()) {
        case fs::file_type::regular:
        case fs::file_type::not_found:
        case fs::file_type::none:
            return true;
        default:
            return false;
    }
}

bool WriteAll(int fd, const std::string& content) {
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

class CFd {
public:
    explicit CFd(int fd) : m_nFd(fd) {}
    ~CFd() {
        if (m_nFd >= 0) {
            close(m_nFd);
        }
    }
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    int Get() const { return m_nFd; }
    // The result of closing, which may report a write that failed late.
    bool Close() {
        const int fd = m_nFd;
        m_nFd = -1;
        return close(fd) == 0;
    }

private:
    int m_nFd;
};
}  // namespace

CRecordFolder::CRecordFolder(std::string dir, std::string extension, bool ownerOnly)
    : m_strDir(std::move(dir)), m_strExtension(std::move(extension)), m_bOwnerOnly(ownerOnly) {}

std::vector<std::string> CRecordFolder::List() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(m_strDir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (EndsWithIgnoringCase(name, m_strExtension) && IsFileToLoad(*it)) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return RecordNameLess(a, b); });
    return names;
}

bool CRecordFolder::IsUsableName(const std::string& name) {
    // The name becomes part of a path: a separator would reach into another folder.
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

CRecordFolder::ReadResult CRecordFolder::ReadFile(const std::string& path, std::string& content,
                                                  std::string& why) {
    // Not blocking: a pipe put in the file's place after the listing must not hang the loading.
    CFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.Get() < 0) {
        const int error = errno;
        why = std::strerror(error);
        return error == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    }
    struct stat st {};
    if (fstat(fd.Get(), &st) != 0) {
        why = std::strerror(errno);
        return ReadResult::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
        return ReadResult::Failed;
    }
    const std::string tooLarge = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
    if (static_cast<std::size_t>(st.st_size) > kMaxFileBytes) {
        why = tooLarge;
        return ReadResult::Failed;
    }
    // Room for one byte more than fstat gave, so that the end of the file is seen; a file that
    // grows meanwhile is read on up to one byte past the limit.
    std::string bytes(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t done = 0;
    for (;;) {
        if (done == bytes.size()) {
            bytes.resize(std::min(bytes.size() * 2, kMaxFileBytes + 1));
        }
        const ssize_t n = read(fd.Get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            why = std::strerror(errno);
            return ReadResult::Failed;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
        if (done > kMaxFileBytes) {
            why = tooLarge;
            return ReadResult::Failed;
        }
    }
    bytes.resize(done);
    content = std::move(bytes);
    return ReadResult::Read;
}

bool CRecordFolder::WriteFile(const std::string& fileName, const std::string& content) const {
    // A name of our own beside the target, created anew (O_EXCL never opens an existing file or
    // follows a link), so the rename stays within the folder's file system.
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = PathOfFile(".tessivo-" + std::to_string(getpid()) + "-" +
                          std::to_string(g_nextTemp.fetch_add(1)) + ".tmp");
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                  m_bOwnerOnly ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST) {
            return false;
        }
    }
    if (fd < 0) {
        return false;
    }
    CFd file(fd);
    // Before anything is written, so a secret is never readable by others, not even briefly.
    bool ok = (!m_bOwnerOnly || fchmod(file.Get(), 0600) == 0) && WriteAll(file.Get(), content) &&
              fdatasync(file.Get()) == 0;
    ok = file.Close() && ok;
    if (ok && rename(temp.c_str(), PathOfFile(fileName).c_str()) == 0) {
        return true;
    }
    unlink(temp.c_str());
    return false;
}

bool CRecordFolder::RemoveFile(const std::string& fileName) const {
    return unlink(PathOfFile(fileName).c_str()) == 0 || errno == ENOENT;
}
