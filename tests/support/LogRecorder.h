/*
 * Appends each line under a mutex and hands out a copy, so a test can read while other threads
 * still log.
 */
#pragma once
// Keeps every log line, from any thread.
#include <mutex>
#include <string>
#include <vector>

#include "framework/LogWriter.h"

class CLogRecorder : public ILogWriter {
public:
    void WriteLog(const std::string& text) override {
        std::lock_guard lock(m_mutex);
        m_lines.push_back(text);
    }
    std::vector<std::string> Lines() const {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }

private:
    // Mutable, so that the const Lines can lock it.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};
