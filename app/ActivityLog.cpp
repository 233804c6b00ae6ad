/*
 * Appends each event as a line to a log file and passes it to a mirror if one is set. WriteLog
 * checks the option, then under m_mutex lets WriteLocked reopen the log under the restart name if
 * it has outgrown its limit, and append; the message box for a failed restart waits until the lock
 * is released. Create or Append has to succeed first, or lines reach no file. Methods ending in
 * Locked expect the caller to hold m_mutex. The static functions need no open log and move, find
 * and list the files of a run.
 */
#include "app/ActivityLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "framework/LogLines.h"

const char* const CActivityLog::kSeparator = kLogSeparator;
const char* const CActivityLog::kStartName = "Tessivo.log";
const char* const CActivityLog::kRestartName = "TessivoLog.txt";
const char* const CActivityLog::kPreviousStartName = "Tessivo-previous.log";
const char* const CActivityLog::kPreviousRestartName = "TessivoLog-previous.txt";
const char* const CActivityLog::kRestartedLine = "Log File Restarted";
const char* const CActivityLog::kRestartFailedText = "Log file could not be restarted.";

CActivityLog::CActivityLog(const COptions& options, std::function<std::string()> baseDir,
                           IPrompt& prompt)
    : m_options(options), m_baseDir(std::move(baseDir)), m_prompt(prompt) {}

CActivityLog::~CActivityLog() {
    std::lock_guard lock(m_mutex);
    CloseLocked();
}

bool CActivityLog::Create(const std::string& path) {
    std::lock_guard lock(m_mutex);
    CloseLocked();
    // Cleared so that a failed open here leaves the log plainly closed, rather than making the
    // next line try the restart file.
    m_bRestartFailed = false;
    return OpenLocked(path);
}

bool CActivityLog::Append(const std::string& path) {
    std::lock_guard lock(m_mutex);
    CloseLocked();
    m_bRestartFailed = false;
    return OpenLocked(path, false);
}

namespace {
bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// The restart file exists and was written after the start file (or there is no start file).
bool RestartIsLater(const std::string& start, const std::string& restart) {
    struct stat startInfo {};
    struct stat restartInfo {};
    // Times are compared to the nanosecond, and equal times count as not later, so the start file
    // wins.
    return ::stat(restart.c_str(), &restartInfo) == 0 &&
           (::stat(start.c_str(), &startInfo) != 0 ||
            restartInfo.st_mtim.tv_sec > startInfo.st_mtim.tv_sec ||
            (restartInfo.st_mtim.tv_sec == startInfo.st_mtim.tv_sec &&
             restartInfo.st_mtim.tv_nsec > startInfo.st_mtim.tv_nsec));
}
}  // namespace

std::string CActivityLog::CurrentFile(const std::string& baseDir) {
    const std::string start = baseDir + "/" + kStartName;
    const std::string restart = baseDir + "/" + kRestartName;
    return RestartIsLater(start, restart) ? restart : start;
}

bool CActivityLog::KeepPreviousRun(const std::string& baseDir, std::string* why) {
    const std::pair<const char*, const char*> moves[] = {{kStartName, kPreviousStartName},
                                                         {kRestartName, kPreviousRestartName}};
    bool ok = true;
    for (const auto& [from, to] : moves) {
        const std::string source = baseDir + "/" + from;
        const std::string target = baseDir + "/" + to;
        // Where the last run had no file of this name, the one of the run before it goes: the
        // two previous-run files always belong to the same run.
        const int result =
            Exists(source) ? ::rename(source.c_str(), target.c_str()) : ::unlink(target.c_str());
        // ENOENT is the normal case of nothing old to remove. Another error is noted and the loop
        // goes on, so the second file still gets its turn.
        if (result != 0 && errno != ENOENT) {
            ok = false;
            if (why != nullptr) {
                *why += (why->empty() ? "" : "; ") + source + ": " + std::strerror(errno);
            }
        }
    }
    return ok;
}

std::vector<std::string> CActivityLog::RunFiles(const std::string& baseDir, bool previousRun) {
    if (!previousRun) {
        // The restart file may not be there yet: it is where this run goes on after a restart.
        return {baseDir + "/" + kStartName, baseDir + "/" + kRestartName};
    }
    const std::string start = baseDir + "/" + kPreviousStartName;
    const std::string restart = baseDir + "/" + kPreviousRestartName;
    std::vector<std::string> files{start};
    if (RestartIsLater(start, restart)) {
        files.push_back(restart);
    }
    return files;
}

bool CActivityLog::IsOpen() const {
    std::lock_guard lock(m_mutex);
    return m_nFd >= 0;
}

std::string CActivityLog::Path() const {
    std::lock_guard lock(m_mutex);
    return m_nFd >= 0 ? m_strPath : std::string();
}

void CActivityLog::WriteLog(const std::string& text) {
    // Tested before the mirror, which therefore gets no lines either while the option is off.
    if (m_options.GetKeepLogFile() != 1) {
        return;
    }
    WriteResult result;
    bool restarted = false;
    {
        std::lock_guard lock(m_mutex);
        result = WriteLocked(text, restarted);
        // Under the lock, so the mirror has the lines in the file's order.
        if (ILogWriter* mirror = m_pMirror) {
            if (restarted) {
                mirror->WriteLog(kRestartedLine);
            }
            mirror->WriteLog(text);
        }
    }
    // Outside the lock: the user may leave the box up for hours while other threads log on.
    if (result == WriteResult::RestartFailed) {
        m_prompt.Message(kRestartFailedText);
    }
}

CActivityLog::WriteResult CActivityLog::WriteLocked(const std::string& text, bool& restarted) {
    // Called with the lock held, so this callback must not log here either.
    const std::string baseDir = m_baseDir();
    bool restart = m_bRestartFailed;
    if (m_nFd >= 0) {
        const std::optional<int64_t> limit = RestartLimit(m_options.GetLogFileSize());
        struct stat st {};
        // With code 0 a file of exactly 500,000 bytes still takes the line and one of 500,001 is
        // restarted, so a log may pass its limit by its last line.
        if (limit && ::fstat(m_nFd, &st) == 0 && st.st_size > *limit) {
            restart = true;
        }
    } else if (!restart) {
        // Closed without a failed restart behind it: there is no file to retry, so the line is
        // dropped.
        return WriteResult::Dropped;
    }

    if (restart) {
        // After a failed reopening m_nFd stays -1, and m_bRestartFailed brings each later line
        // back here to retry. When the restart file itself is over the limit, it is reopened and
        // emptied.
        CloseLocked();
        // An empty base folder would put the log at the file-system root.
        if (baseDir.empty() || !OpenLocked(baseDir + "/" + kRestartName)) {
            const bool firstFailure = !m_bRestartFailed;
            m_bRestartFailed = true;
            return firstFailure ? WriteResult::RestartFailed : WriteResult::Dropped;
        }
        m_bRestartFailed = false;
        restarted = true;
        AppendLineLocked(kRestartedLine);
    }
    return AppendLineLocked(text) ? WriteResult::Written : WriteResult::Dropped;
}

bool CActivityLog::OpenLocked(const std::string& path, bool truncate) {
    int fd;
    do {
        // O_APPEND puts each write at the end of the file as it then is, and O_CLOEXEC keeps
        // programs started from this one from inheriting the descriptor. An open interrupted by a
        // signal is retried.
        fd = ::open(path.c_str(),
                    O_RDWR | O_CREAT | (truncate ? O_TRUNC : 0) | O_APPEND | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return false;
    }
    // A file left by an earlier run keeps its old mode through O_TRUNC; the log is the user's own.
    ::fchmod(fd, 0600);
    m_nFd = fd;
    m_strPath = path;
    return true;
}

void CActivityLog::CloseLocked() {
    if (m_nFd >= 0) {
        ::close(m_nFd);
        m_nFd = -1;
    }
    m_strPath.clear();
}

// Hands the text and the line end to one writev, and after a short write goes on from where it
// stopped.
bool CActivityLog::AppendLineLocked(const std::string& text) {
    static const char kLineEnd[] = {10, 13};
    iovec pieces[] = {{const_cast<char*>(text.data()), text.size()},
                      {const_cast<char*>(kLineEnd), sizeof kLineEnd}};
    iovec* next = pieces;
    int count = 2;
    while (count > 0) {
        if (next->iov_len == 0) {
            ++next;
            --count;
            continue;
        }
        const ssize_t written = ::writev(m_nFd, next, count);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A full disk must not spin the writer forever; the rest of the line is lost.
        if (written <= 0) {
            return false;
        }
        size_t done = static_cast<size_t>(written);
        // Steps over the pieces already written. For a text of 5 bytes and 6 written, the text is
        // passed, done falls to 1, and the last byte of the line end remains.
        while (count > 0 && done >= next->iov_len) {
            done -= next->iov_len;
            ++next;
            --count;
        }
        if (count > 0) {
            next->iov_base = static_cast<char*>(next->iov_base) + done;
            next->iov_len -= done;
        }
    }
    return true;
}

std::optional<int64_t> CActivityLog::RestartLimit(int32_t logFileSize) {
    switch (logFileSize) {
        case 0:
            return 500'000;
        case 1:
            return 5'000'000;
        case 2:
            return 10'000'000;
        default:
            return std::nullopt;
    }
}

std::string CActivityLog::TimeLine(std::time_t t) {
    return LogTimeLine(t);
}

std::string CActivityLog::TransferHeader(const std::string& name) {
    return LogTransferHeader(name);
}
