#pragma once
// An image file written under a temporary name beside its target and renamed over the target
// only once it is complete, so that a failed write, a full disk or a crash never destroys the
// previous file or leaves half a file under the target's name.
#include <cstdio>
#include <string>

class CSaveFile {
public:
    explicit CSaveFile(std::string path);
    // Removes the temporary file unless Commit succeeded.
    ~CSaveFile();
    CSaveFile(const CSaveFile&) = delete;
    CSaveFile& operator=(const CSaveFile&) = delete;

    // Creates the temporary file; false when the folder cannot take it.
    bool Open();
    std::FILE* File() const { return m_pFile; }
    // Flushes the data to the disk and renames the file over the target; false on any error
    // (a write into File() that failed included), in which case the target is untouched and the
    // temporary file is gone.
    bool Commit();
    // Drops the temporary file now.
    void Discard();

private:
    std::string m_strPath;
    std::string m_strTempPath;
    std::FILE* m_pFile = nullptr;
};
