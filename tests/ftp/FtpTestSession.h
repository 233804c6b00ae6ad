#pragma once
// What the FTP tests and benchmarks share: time-outs short enough that no failing test waits
// long, bytes and files to upload, uploads in 1024-byte writes, and the peak memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "ftp/FtpFile.h"
#include "ftp/FtpSession.h"
#include "tests/support/FtpTestServer.h"
#include "tests/support/PeakMemory.h"

inline FtpSettings ShortTimeouts() {
    FtpSettings settings;
    settings.connectTimeout = std::chrono::milliseconds(2000);
    settings.greetingTimeout = std::chrono::milliseconds(1000);
    settings.responseTimeout = std::chrono::milliseconds(1000);
    settings.stallTimeout = std::chrono::seconds(1);
    return settings;
}

inline std::string RandomBytes(std::size_t size, unsigned seed = 7) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random());
    }
    return bytes;
}

inline std::string ReadDiskFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Writes the bytes in pieces of at most 1024 and closes the file; false at the first error.
inline bool UploadBytes(CFtpConnection& connection, const std::string& name,
                        const std::string& bytes, CInternetError& error) {
    std::unique_ptr<CFtpFile> file = connection.OpenFile(name, error);
    if (!file) {
        return false;
    }
    for (std::size_t at = 0; at < bytes.size(); at += CFtpFile::kMaxWrite) {
        const std::size_t n = std::min(CFtpFile::kMaxWrite, bytes.size() - at);
        if (!file->Write(bytes.data() + at, n, error)) {
            return false;
        }
    }
    return file->Close(error);
}

// Copies a local file in 1024-byte reads and writes, as a send does.
inline bool UploadFile(CFtpConnection& connection, const std::string& path, const std::string& name,
                       CInternetError& error) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> local(std::fopen(path.c_str(), "rb"),
                                                          &std::fclose);
    if (!local) {
        error.Set(kErrGeneral, "cannot read " + path);
        return false;
    }
    std::unique_ptr<CFtpFile> file = connection.OpenFile(name, error);
    if (!file) {
        return false;
    }
    char buffer[CFtpFile::kMaxWrite];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, local.get())) > 0;) {
        if (!file->Write(buffer, n, error)) {
            return false;
        }
    }
    return file->Close(error);
}

inline void MakeFile(const std::string& path, std::size_t size) {
    std::ofstream out(path, std::ios::binary);
    const std::string block = RandomBytes(1 << 20);
    for (std::size_t left = size; left > 0; left -= std::min(left, block.size())) {
        out.write(block.data(), static_cast<std::streamsize>(std::min(left, block.size())));
    }
}
