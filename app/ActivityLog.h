#pragma once
// The activity log: one line per event, each ended by the bytes 10 and 13, written unbuffered so
// a line is on disk when WriteLog returns. Restarts under a second name when it grows past the
// chosen size. Safe to call from any thread.
#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/LogWriter.h"
#include "framework/Prompt.h"
#include "shell/Options.h"

class CActivityLog : public ILogWriter {
public:
    // options: read on every write (Keep Log File, Log File Size). baseDir: gives the base folder
    // afresh on every write; the restart file is baseDir() + "/" + kRestartName.
    CActivityLog(const COptions& options, std::function<std::string()> baseDir, IPrompt& prompt);
    ~CActivityLog() override;
    CActivityLog(const CActivityLog&) = delete;
    CActivityLog& operator=(const CActivityLog&) = delete;

    // The start-up file, created anew (emptied if it exists); false when it cannot be created.
    bool Create(const std::string& path);
    // Before a new run creates its log: the last run's files move to their previous-run names in
    // the folder (replacing the run before it), so a night's failures outlive the morning start.
    // False with the reason when a file could not be moved; the start goes on regardless.
    static bool KeepPreviousRun(const std::string& baseDir, std::string* why = nullptr);
    // The files of one run in the order they were written: the start file, then the restart file
    // when it holds later lines (a restart file older than the start file is a run before it).
    static std::vector<std::string> RunFiles(const std::string& baseDir, bool previousRun);
    // The file of that name, kept as it is and written at its end; created when missing.
    bool Append(const std::string& path);
    // Of the start file and the restart file in the folder, the one written last: the file the
    // running program writes to.
    static std::string CurrentFile(const std::string& baseDir);
    void WriteLog(const std::string& text) override;
    // Also gives every line the file takes (the restart line too) to mirror, even while the
    // file cannot be written; null: no longer.
    void SetMirror(ILogWriter* mirror) { m_pMirror = mirror; }
    bool IsOpen() const;
    // "" when closed.
    std::string Path() const;

    // The size a log may reach before the next line restarts it; none for codes that never do.
    static std::optional<int64_t> RestartLimit(int32_t logFileSize);
    static std::string TimeLine(std::time_t t);
    static std::string TransferHeader(const std::string& name);

    static const char* const kSeparator;
    static const char* const kStartName;
    static const char* const kRestartName;
    static const char* const kPreviousStartName;
    static const char* const kPreviousRestartName;
    static const char* const kRestartedLine;
    static const char* const kRestartFailedText;

private:
    enum class WriteResult { Written, Dropped, RestartFailed };

    WriteResult WriteLocked(const std::string& text, bool& restarted);
    bool OpenLocked(const std::string& path, bool truncate = true);
    void CloseLocked();
    bool AppendLineLocked(const std::string& text);

    const COptions& m_options;
    std::atomic<ILogWriter*> m_pMirror{nullptr};
    std::function<std::string()> m_baseDir;
    IPrompt& m_prompt;

    mutable std::mutex m_mutex;
    int m_nFd = -1;
    std::string m_strPath;
    // Set from a failed restart until the next one succeeds: the closed file is retried on every
    // line, and the box is shown once per run of failures.
    bool m_bRestartFailed = false;
};
