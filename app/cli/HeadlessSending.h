#pragma once
// What tessivo-cli's send and run plug into the application core instead of windows: boxes that
// become log lines and lines on standard error and never wait for an answer, status texts
// printed as lines, and the options they share.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/cli/StderrPrompt.h"
#include "framework/StatusText.h"

class CConnectionManager;
class ILogWriter;

// The stop that a signal asks for: it may come in start-up, before the sends' manager exists,
// and then stops nothing (the program ends after start-up).
struct LateStop {
    CConnectionManager* pManager = nullptr;
    void operator()() const;
};

class CLoggedPrompt : public IPrompt {
public:
    MsgResult Show(const PromptRequest& request) override;
    // Boxes go to the log too from here on (null: no longer).
    void SetLog(ILogWriter* log) { m_pLog = log; }

private:
    CStderrPrompt m_stderr;
    std::atomic<ILogWriter*> m_pLog{nullptr};
};

// "status: TEXT", a line each, from any thread; a failure's reason follows as "reason: TEXT".
class CPrintedStatus : public IStatusText {
public:
    void SetStatusText(const std::string& text) override;
    void SetErrorStatus(const std::string& text, const std::string& reason) override;

private:
    std::mutex m_mutex;
};

// Options every sending command takes: --home DIR and --test-pattern. Returns false with the
// reason for an argument it does not know; the others are left in rest.
bool TakeCommonOptions(const std::vector<std::string>& args, bool& testPattern,
                       std::vector<std::string>& rest, std::string& why);

// The QGuiApplication that drawing captions needs, on the offscreen platform without a display.
int RunWithGuiApplication(const std::function<int()> body);
