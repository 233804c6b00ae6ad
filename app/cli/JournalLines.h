#pragma once
// Log lines on standard error with their time, for the journal of a systemd service: systemd
// says a service's standard error is its journal by JOURNAL_STREAM, the device and inode of that
// stream, which must still be the descriptor's own (a child may have had it redirected).
#include <mutex>
#include <string>

#include "framework/LogWriter.h"

// Standard error is the journal stream systemd set up for this process.
bool StderrIsJournal();

class CJournalLines : public ILogWriter {
public:
    // "YYYY-MM-DD HH:MM:SS text" a line, written whole; control bytes are shown escaped.
    void WriteLog(const std::string& text) override;

private:
    std::mutex m_mutex;
};
