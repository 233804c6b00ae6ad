/*
 * Turns curl's pull for upload data into plain writes: Write appends to a buffer, and curl drains
 * it through OnRead while the connection pumps the transfer. An empty buffer pauses the transfer,
 * and Resume wakes it when bytes or the end have arrived. m_nReadPos parts the bytes curl has
 * taken from those still pending. Close marks the end and has the connection finish the transfer.
 */
#include "ftp/FtpFile.h"

#include <curl/curl.h>

#include <cstring>

#include "ftp/FtpConnection.h"

CFtpFile::CFtpFile(CFtpConnection& connection) : m_connection(connection) {
    m_buffer.reserve(m_nCapacity);
}

// The error is dropped here, so a caller that needs to know whether the upload succeeded calls
// Close first.
CFtpFile::~CFtpFile() {
    CInternetError ignored;
    Close(ignored);
}

bool CFtpFile::SetWriteBufferSize(std::size_t bytes, CInternetError& error) {
    // The lower bound lets the wait in Write end: an emptied buffer has room for the largest piece
    // allowed.
    if (bytes < kMaxWrite || bytes > kMaxBufferSize || m_bWritten || m_bClosed) {
        error.Set(kErrGeneral, "The write buffer of a remote file must hold " +
                                   std::to_string(kMaxWrite) + " to " +
                                   std::to_string(kMaxBufferSize) +
                                   " bytes and be set before writing.");
        return false;
    }
    m_buffer.reserve(bytes);
    m_nCapacity = bytes;
    return true;
}

bool CFtpFile::Write(const void* data, std::size_t size, CInternetError& error) {
    if (m_bClosed || !m_connection.Running()) {
        return Failed("Could not write to the remote file \"" + m_strName + "\"", error);
    }
    if (size > kMaxWrite) {
        error.Set(kErrGeneral, "At most " + std::to_string(kMaxWrite) +
                                   " bytes are written to a remote file at a time.");
        return false;
    }
    m_bWritten = true;
    // With a capacity of 2048 and 1500 bytes pending, a write of 1024 waits until at most 1024 are
    // pending.
    if (Pending() + size > m_nCapacity) {
        Resume();
        m_connection.Pump([this, size] { return Pending() + size <= m_nCapacity; });
        if (!m_connection.Running()) {
            return Failed("Could not write to the remote file \"" + m_strName + "\"", error);
        }
    }
    if (m_nReadPos == m_buffer.size()) {
        m_buffer.clear();
        m_nReadPos = 0;
    } else if (m_buffer.size() + size > m_nCapacity) {
        // Move the unsent rest to the front, so the buffer never grows.
        m_buffer.erase(m_buffer.begin(),
                       m_buffer.begin() + static_cast<std::ptrdiff_t>(m_nReadPos));
        m_nReadPos = 0;
    }
    const char* bytes = static_cast<const char*>(data);
    m_buffer.insert(m_buffer.end(), bytes, bytes + size);
    // Let curl send what it can now, without waiting.
    Resume();
    m_connection.Pump([] { return true; });
    return true;
}

bool CFtpFile::Close(CInternetError& error) {
    if (m_bClosed) {
        return true;
    }
    // Set before the outcome is known, so a later Close, such as the destructor's, does nothing
    // and returns true; the first call alone carries the error.
    m_bClosed = true;
    if (m_connection.m_pEasy == nullptr) {
        error.Set(kErrGeneral, "Could not upload the remote file \"" + m_strName +
                                   "\": the connection was closed first.");
        return false;
    }
    // Must come before Resume: OnRead would pause again on an empty buffer with no end set.
    m_bEnd = true;
    Resume();
    const int result = m_connection.Finish();
    m_connection.m_bFileOpen = false;
    if (result != CURLE_OK) {
        m_connection.Describe(result, "Could not upload the remote file \"" + m_strName + "\"",
                              error);
        return false;
    }
    return true;
}

bool CFtpFile::Failed(const std::string& what, CInternetError& error) {
    const int result = m_bClosed ? CURLE_OK : m_connection.m_nResult;
    if (m_bClosed || result == CURLE_OK) {
        error.Set(kErrGeneral, what + ": the file is closed.");
    } else {
        m_connection.Describe(result, what, error);
    }
    return false;
}

void CFtpFile::Resume() {
    if (m_bPaused) {
        // Cleared before the call, so that a pause OnRead asks for while curl resumes is not lost.
        m_bPaused = false;
        curl_easy_pause(m_connection.m_pEasy, CURLPAUSE_CONT);
    }
}

size_t CFtpFile::OnRead(char* out, size_t size, size_t count, void* self) {
    auto* file = static_cast<CFtpFile*>(self);
    file->m_bStarted = true;
    file->m_connection.m_bStoreAccepted = true;
    const std::size_t pending = file->Pending();
    if (pending == 0) {
        // Returning 0 tells curl the upload is complete, so a mere gap between writes has to pause
        // instead.
        if (file->m_bEnd) {
            return 0;
        }
        file->m_bPaused = true;
        return CURL_READFUNC_PAUSE;
    }
    const std::size_t n = std::min({pending, size * count, kMaxWrite});
    std::memcpy(out, file->m_buffer.data() + file->m_nReadPos, n);
    file->m_nReadPos += n;
    return n;
}
