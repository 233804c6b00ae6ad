#pragma once
// Reads the lines added to the activity log since it last looked, over the files of one run in
// the order they are written (the start file, then the restart file). A restart that empties the
// file it reads is followed from the new file's beginning; a line still being written waits for
// its end. Lines are given without their line-end bytes.
#include <sys/types.h>
#include <cstdint>
#include <string>
#include <vector>

class CLogFollower {
public:
    explicit CLogFollower(std::vector<std::string> files);

    // The complete lines that arrived since the last call, reading at most maxBytes.
    std::vector<std::string> ReadNew(std::size_t maxBytes = 1 << 20);
    // The file being read; "" before the first one exists.
    std::string CurrentFile() const;

private:
    bool Open(std::size_t index);
    void TakeLines(const char* data, std::size_t size, std::vector<std::string>& lines);

    std::vector<std::string> m_files;
    std::size_t m_nIndex = 0;
    bool m_bOpen = false;
    dev_t m_nDevice = 0;
    ino_t m_nInode = 0;
    int64_t m_nOffset = 0;
    std::string m_strPartial;
    // The line feed ended a line; the carriage return that follows it is not the next line's.
    bool m_bSkipReturn = false;
};
