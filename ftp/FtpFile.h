#pragma once
// A remote file open for writing. Written bytes pass through a small buffer and go out in
// pieces of at most kMaxWrite bytes, so memory use does not grow with the file. Closing ends
// the upload normally: what was written stays on the server, even when the writer stopped early.
// A file must not outlive its connection.
#include <cstddef>
#include <string>
#include <vector>

#include "ftp/InternetError.h"

class CFtpConnection;

class CFtpFile {
public:
    static constexpr std::size_t kMaxWrite = 1024;
    static constexpr std::size_t kDefaultBufferSize = 2048;
    static constexpr std::size_t kMaxBufferSize = 1 << 20;

    ~CFtpFile();  // closes the file if it is still open
    CFtpFile(const CFtpFile&) = delete;
    CFtpFile& operator=(const CFtpFile&) = delete;

    // kMaxWrite to kMaxBufferSize bytes; only before the first write.
    bool SetWriteBufferSize(std::size_t bytes, CInternetError& error);
    // At most kMaxWrite bytes; returns once they are buffered or sent.
    bool Write(const void* data, std::size_t size, CInternetError& error);
    // Sends the rest and waits for the server to confirm the whole file.
    bool Close(CInternetError& error);

private:
    friend class CFtpConnection;
    explicit CFtpFile(CFtpConnection& connection);

    static size_t OnRead(char* out, size_t size, size_t count, void* self);
    std::size_t Pending() const { return m_buffer.size() - m_nReadPos; }
    void Resume();
    bool Failed(const std::string& what, CInternetError& error);

    CFtpConnection& m_connection;
    std::vector<char> m_buffer;
    std::size_t m_nCapacity = kDefaultBufferSize;
    std::size_t m_nReadPos = 0;
    bool m_bStarted = false;  // curl asked for data: the server accepted the upload
    bool m_bPaused = false;
    bool m_bEnd = false;
    bool m_bClosed = false;
    bool m_bWritten = false;
    std::string m_strName;
};
