/*
 * Turns message boxes and status texts into lines of text, and gives sending commands their shared
 * options and Qt set-up. A caller first runs TakeCommonOptions, which puts the base folder into
 * the environment, then hands its work to RunWithGuiApplication. That work runs while the Qt
 * application object exists, with a prompt and a status object that print what windows would show.
 */
#include "app/cli/HeadlessSending.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "framework/LogWriter.h"
#include "framework/UiThread.h"
#include "framework/VisibleText.h"

// m_pLog is read once into a local, so a SetLog(nullptr) on another thread cannot come between the
// test and the call.
MsgResult CLoggedPrompt::Show(const PromptRequest& request) {
    if (ILogWriter* log = m_pLog) {
        // One event, one line.
        std::string line = request.text;
        for (char& c : line) {
            if (c == '\n') {
                c = ' ';
            }
        }
        log->WriteLog(line);
    }
    return m_stderr.Show(request);
}

void CPrintedStatus::SetStatusText(const std::string& text) {
    std::lock_guard lock(m_mutex);
    std::printf("status: %s\n", VisibleText(text).c_str());
    std::fflush(stdout);
}

void CPrintedStatus::SetErrorStatus(const std::string& text, const std::string& reason) {
    // One lock over both prints keeps another thread's status from landing between a text and its
    // reason.
    std::lock_guard lock(m_mutex);
    std::printf("status: %s\n", VisibleText(text).c_str());
    if (!reason.empty()) {
        std::printf("reason: %s\n", VisibleText(reason).c_str());
    }
    std::fflush(stdout);
}

// testPattern is only ever set to true and rest only appended to, so the caller must initialise
// both.
bool TakeCommonOptions(const std::vector<std::string>& args, bool& testPattern,
                       std::vector<std::string>& rest, std::string& why) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--test-pattern") {
            testPattern = true;
        } else if (args[i] == "--home") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                why = "--home needs a folder";
                return false;
            }
            // The ++i consumes the folder: for {--home, /d, x} only x reaches rest.
            const std::string home = args[++i];
            std::error_code ec;
            if (!std::filesystem::is_directory(home, ec)) {
                why = VisibleText(home) + " is not a folder";
                return false;
            }
            setenv("TESSIVO_HOME", home.c_str(), 1);
        } else {
            rest.push_back(args[i]);
        }
    }
    return true;
}

int RunWithGuiApplication(const std::function<int()> body) {
    // Qt picks its platform in the QGuiApplication constructor, so this must come first; a
    // non-empty setting is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // QGuiApplication refers to argc and argv for its whole life, so they are declared before it
    // and outlive it.
    int argc = 1;
    char name[] = "tessivo-cli";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    CUiThread uiThread;
    QCoreApplication::setOrganizationName("Brenlo");
    QCoreApplication::setApplicationName("Tessivo");
    return body();
}
