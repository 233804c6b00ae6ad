#pragma once
// The in-memory copy of the five display and log options. The send thread reads the log fields
// while the Options dialog may change them, so each field is a whole atomic word.
#include <atomic>
#include <cstdint>

class COptions {
public:
    int32_t GetButtonStyle() const { return m_nButtonStyle; }
    int32_t GetVideoPosition() const { return m_nVideoPosition; }
    int32_t GetToolbarStyle() const { return m_nToolbarStyle; }
    int32_t GetLogFileSize() const { return m_nLogFileSize; }
    int32_t GetKeepLogFile() const { return m_nKeepLogFile; }

    int32_t SetButtonStyle(int32_t value) { return m_nButtonStyle = value; }
    int32_t SetVideoPosition(int32_t value) { return m_nVideoPosition = value; }
    int32_t SetToolbarStyle(int32_t value) { return m_nToolbarStyle = value; }
    int32_t SetLogFileSize(int32_t value) { return m_nLogFileSize = value; }
    int32_t SetKeepLogFile(int32_t value) { return m_nKeepLogFile = value; }

private:
    std::atomic<int32_t> m_nButtonStyle{0};
    std::atomic<int32_t> m_nVideoPosition{0};
    std::atomic<int32_t> m_nToolbarStyle{0};
    std::atomic<int32_t> m_nLogFileSize{0};
    std::atomic<int32_t> m_nKeepLogFile{0};
};
