// tessivo-cli send: one send of a stored transfer, or a continuous one, on the program's own
// send path: the same log lines, status texts and uploads as the desktop program's Capture and
// Send and Start Send.
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/HeadlessRunner.h"
#include "app/SignalHandOver.h"
#include "app/cli/CommandModule.h"
#include "app/cli/HeadlessSending.h"
#include "app/cli/Subcommand.h"
#include "app/send/DriverCapture.h"
#include "app/send/SendController.h"
#include "framework/VisibleText.h"

namespace {
struct SendArgs {
    std::string strName;
    bool bContinuous = false;
    bool bTestPattern = false;
    long nDelay = 5000;  // as the program starts
    long nCount = 0;     // 0: until stopped
};

int Fail(const std::string& why) {
    std::fprintf(stderr, "tessivo-cli send: %s\n", why.c_str());
    return 1;
}

bool ParseNumber(const std::string& text, long maximum, long& value) {
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && value >= 0 && value <= maximum;
}

bool Parse(const std::vector<std::string>& args, SendArgs& a, std::string& why) {
    std::vector<std::string> rest;
    if (!TakeCommonOptions(args, a.bTestPattern, rest, why)) {
        return false;
    }
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::string& arg = rest[i];
        const bool hasValue = i + 1 < rest.size();
        if (arg == "--continuous") {
            a.bContinuous = true;
        } else if (arg == "--delay" && hasValue) {
            if (!ParseNumber(rest[++i], 86'400'000, a.nDelay)) {
                why = "--delay takes milliseconds, 0 to 86400000";
                return false;
            }
        } else if (arg == "--count" && hasValue) {
            if (!ParseNumber(rest[++i], 1'000'000'000, a.nCount) || a.nCount == 0) {
                why = "--count takes a number of uploads, at least 1";
                return false;
            }
            a.bContinuous = true;
        } else if (a.strName.empty() && !arg.empty() && arg[0] != '-') {
            a.strName = arg;
        } else {
            why = "unexpected argument '" + VisibleText(arg) + "'";
            return false;
        }
    }
    if (a.strName.empty()) {
        why = "which transfer? (a NAME is needed)";
        return false;
    }
    return true;
}

int Send(const SendArgs& a) {
    CLoggedPrompt prompt;
    CHeadlessRunner runner(prompt, StartMode::Command);
    // Before start-up: a signal that comes during it ends the command after it. SIGHUP has
    // nothing to read again here.
    LateStop stop;
    CSignalHandOver handOver(
        ProcessSignalWatch(), runner.App(), [&] { stop(); }, [] {});
    if (!runner.Start(TestPatternArgs(a.bTestPattern))) {
        runner.Finish();
        return 1;
    }
    CTessivoApp& app = runner.App();
    prompt.SetLog(&app);
    CTransfer* transfer = app.FindTransfer(a.strName);
    if (transfer == nullptr) {
        runner.Finish();
        return Fail("there is no transfer named '" + VisibleText(a.strName) + "' in " +
                    VisibleText(app.m_strTrxDir));
    }

    CPrintedStatus status;
    CDriverCapture capture(app, prompt, a.bTestPattern);
    CSendController controller(app, prompt, status, capture, {});
    // This command sends what it was asked for, not what a schedule comes to.
    app.SetScheduledSend({});
    app.m_nDelay = static_cast<int32_t>(a.nDelay);

    std::atomic<long> landed{0};
    std::atomic<long> failed{0};
    CConnectionManager& manager = controller.Manager();
    stop.pManager = &manager;
    controller.Host().m_onUpload = [&](bool ok) {
        ++(ok ? landed : failed);
        if (a.nCount != 0 && landed + failed >= a.nCount) {
            manager.StopSending();
        }
    };
    if (handOver.EndAsked()) {
        handOver.NoteEnd();
    }
    const bool started = !handOver.EndAsked() && controller.Send(*transfer, a.bContinuous);
    if (started) {
        QTimer poll;
        // Ended once its end has come back with its last texts, or stuck on a dial-up line.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // One look: a send that ends between two looks is not stuck, its end is on its way.
            const bool stuck = manager.IsStuck();
            if (!app.m_bSending || stuck) {
                QCoreApplication::quit();
            }
        });
        poll.start(20);
        QCoreApplication::exec();
        // A dial-up line that came up but was never found ends the command, not the program.
        if (manager.IsSendUnderWay()) {
            manager.StopSending();
        }
    }
    app.SetSendCommands(nullptr);
    runner.Finish();
    stop.pManager = nullptr;
    const bool allLanded = landed > 0 && failed == 0 && (a.nCount == 0 || landed >= a.nCount);
    // Stopped by a signal, the command did what was asked of it unless an upload failed.
    const bool ok = handOver.EndAsked() ? failed == 0 : allLanded;
    if (!allLanded) {
        std::fprintf(stderr, "tessivo-cli send: %ld of %ld uploads landed\n", landed.load(),
                     landed.load() + failed.load());
    }
    return ok ? 0 : 1;
}

int RunSend(const std::vector<std::string>& args) {
    SendArgs a;
    std::string why;
    if (!Parse(args, a, why)) {
        return Fail(why);
    }
    return RunWithGuiApplication([&a] { return Send(a); });
}
}  // namespace

Subcommand SendCommand() {
    return {"send",
            "send a stored transfer once, or continuously, as the program does",
            "tessivo-cli send NAME [--continuous] [--delay MS] [--count N] [--test-pattern]\n"
            "                 [--home DIR]\n\n"
            "Starts the program's core as the desktop program does (settings, records, schedule\n"
            "evaluation) and sends with the transfer NAME on the program's own send path: log in,\n"
            "capture and annotate a frame, save it under the transfer's local name, upload it\n"
            "under its numbered remote name. With --continuous it goes on uploading, MS\n"
            "milliseconds apart (5000 unless --delay says otherwise, the wait coming before each\n"
            "upload), until SIGINT or SIGTERM, or until N uploads were made (--count implies\n"
            "--continuous). Dials first when the settings say dial-up.\n"
            "The status texts are printed as they come (\"status: ...\"); the activity log of the\n"
            "base folder is added to, never started afresh. Boxes become lines on standard error\n"
            "and in the log, and never wait for an answer. --test-pattern offers the test pattern\n"
            "as a capture driver; --home DIR is the base folder (else $TESSIVO_HOME, else\n"
            "~/.local/share/Brenlo/Tessivo).\n"
            "Exit status 0 only when every upload landed whole; stopped by SIGINT or SIGTERM\n"
            "(within 2 s, also while it starts, dials or waits on a server), 0 unless an upload\n"
            "failed.\n",
            RunSend,
            true,
            true};
}
