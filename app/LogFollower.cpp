#include "app/LogFollower.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

CLogFollower::CLogFollower(std::vector<std::string> files) : m_files(std::move(files)) {}

std::string CLogFollower::CurrentFile() const {
    return m_bOpen ? m_files[m_nIndex] : std::string();
}

bool CLogFollower::Open(std::size_t index) {
    struct stat info {};
    if (index >= m_files.size() || ::stat(m_files[index].c_str(), &info) != 0) {
        return false;
    }
    m_nIndex = index;
    m_bOpen = true;
    m_nDevice = info.st_dev;
    m_nInode = info.st_ino;
    m_nOffset = 0;
    m_strPartial.clear();
    m_bSkipReturn = false;
    return true;
}

std::vector<std::string> CLogFollower::ReadNew(std::size_t maxBytes) {
    std::vector<std::string> lines;
    if (!m_bOpen) {
        // The first file of the list that exists; a later one means the earlier were never made.
        for (std::size_t i = 0; i < m_files.size() && !Open(i); ++i) {
        }
        if (!m_bOpen) {
            return lines;
        }
    }
    std::size_t budget = maxBytes;
    while (budget > 0) {
        struct stat info {};
        const bool there = ::stat(m_files[m_nIndex].c_str(), &info) == 0;
        if (there &&
            (info.st_dev != m_nDevice || info.st_ino != m_nInode || info.st_size < m_nOffset)) {
            // Made anew (a restart): what the old file held was read already.
            Open(m_nIndex);
            continue;
        }
        if (there && info.st_size > m_nOffset) {
            const int fd = ::open(m_files[m_nIndex].c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                break;
            }
            const std::size_t want =
                std::min<std::size_t>(budget, static_cast<std::size_t>(info.st_size - m_nOffset));
            std::string chunk(want, '\0');
            ssize_t got;
            do {
                got = ::pread(fd, chunk.data(), want, m_nOffset);
            } while (got < 0 && errno == EINTR);
            ::close(fd);
            if (got <= 0) {
                break;
            }
            m_nOffset += got;
            budget -= static_cast<std::size_t>(got);
            TakeLines(chunk.data(), static_cast<std::size_t>(got), lines);
            continue;
        }
        // This file is read to its end: the run goes on in the next one once that exists. The
        // writer closed this one before it made the next, so one more look finds its last lines.
        struct stat next {};
        if (m_nIndex + 1 >= m_files.size() || ::stat(m_files[m_nIndex + 1].c_str(), &next) != 0) {
            break;
        }
        struct stat again {};
        if (::stat(m_files[m_nIndex].c_str(), &again) == 0 && again.st_ino == m_nInode &&
            again.st_size > m_nOffset) {
            continue;
        }
        // A line the writer could not end is still what the file held.
        if (!m_strPartial.empty()) {
            lines.push_back(std::move(m_strPartial));
        }
        Open(m_nIndex + 1);
    }
    return lines;
}

void CLogFollower::TakeLines(const char* data, std::size_t size, std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < size; ++i) {
        const char c = data[i];
        if (m_bSkipReturn) {
            m_bSkipReturn = false;
            if (c == '\r') {
                continue;
            }
        }
        if (c == '\n') {
            lines.push_back(std::move(m_strPartial));
            m_strPartial.clear();
            m_bSkipReturn = true;
        } else {
            m_strPartial += c;
        }
    }
}
