/*
 * Writes log lines to standard error for a service's journal. StderrIsJournal tells the caller
 * whether that stream is the journal; WriteLog does not check it.
 */
#include "app/cli/JournalLines.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "framework/TimeFormat.h"
#include "framework/VisibleText.h"

bool StderrIsJournal() {
    const char* stream = std::getenv("JOURNAL_STREAM");
    unsigned long long device = 0;
    unsigned long long inode = 0;
    // Both numbers are needed: "8:1234" gives device 8 and inode 1234, while "8" alone converts
    // one and counts as no journal.
    if (stream == nullptr || std::sscanf(stream, "%llu:%llu", &device, &inode) != 2) {
        return false;
    }
    struct stat info {};
    return ::fstat(STDERR_FILENO, &info) == 0 && info.st_dev == device && info.st_ino == inode;
}

void CJournalLines::WriteLog(const std::string& text) {
    const std::string line =
        FormatLocalTime("%Y-%m-%d %H:%M:%S ", std::time(nullptr)) + VisibleText(text) + "\n";
    std::lock_guard lock(m_mutex);
    // write may take part of a line: if 60 of 100 bytes go out, the next turn sends the other 40.
    // The lock spans all turns, so lines never mix.
    for (std::size_t done = 0; done < line.size();) {
        const ssize_t n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // The journal gone (the service stopping) must not stop the program.
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}
