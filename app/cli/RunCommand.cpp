// tessivo-cli run: the program for an unattended machine. The same core as the desktop program,
// started the same way, with the schedule timer on the same evaluation and the sends on the same
// path; it runs until SIGTERM or SIGINT, and SIGHUP reads the records again.
#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "app/HeadlessRunner.h"
#include "app/SignalHandOver.h"
#include "app/cli/CommandModule.h"
#include "app/cli/HeadlessSending.h"
#include "app/cli/JournalLines.h"
#include "app/cli/Subcommand.h"
#include "app/send/DriverCapture.h"
#include "app/send/SendController.h"
#include "framework/VisibleText.h"

namespace {
// How long a stopped send may take to close its file and connection before exit cuts it short.
constexpr auto kStopWait = std::chrono::seconds(20);

int Run(bool testPattern, const std::string& driver) {
    CLoggedPrompt prompt;
    // As a service, the journal gets the log's history too, each line with its time.
    CJournalLines journal;
    // Under the desktop program's one-instance rule, so that a schedule is never sent by both.
    CHeadlessRunner runner(prompt, StartMode::Program);
    if (StderrIsJournal()) {
        runner.App().SetLogMirror(&journal);
    }
    // The records are read again once no send is under way. A stop ends the loop once the send
    // under way has ended and its last texts are out (or it is stuck on a dial-up line).
    // Signals are taken before start-up: one that comes during it ends the program after it.
    bool reloadWanted = false;
    std::optional<std::chrono::steady_clock::time_point> stopAsked;
    LateStop stop;
    CSignalHandOver handOver(
        ProcessSignalWatch(), runner.App(),
        [&] {
            stop();
            if (!stopAsked) {
                stopAsked = std::chrono::steady_clock::now();
            }
        },
        [&] { reloadWanted = true; });
    std::vector<std::string> startArgs = TestPatternArgs(testPattern);
    if (!driver.empty()) {
        startArgs.insert(startArgs.end(), {"--driver", driver});
    }
    if (!runner.Start(startArgs)) {
        runner.Finish();
        return 1;
    }
    CTessivoApp& app = runner.App();
    prompt.SetLog(&app);
    CPrintedStatus status;
    CDriverCapture capture(app, prompt, testPattern);
    CSendController controller(app, prompt, status, capture, {});
    app.SetSendCommands(&controller);
    CConnectionManager& manager = controller.Manager();
    stop.pManager = &manager;

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (stopAsked) {
            // One look: a send that ends between two looks is not stuck, its end is on its way.
            const bool stuck = manager.IsStuck();
            if (!app.m_bSending || stuck ||
                std::chrono::steady_clock::now() - *stopAsked > kStopWait) {
                QCoreApplication::quit();
            }
        } else if (reloadWanted && !manager.IsSendUnderWay()) {
            reloadWanted = false;
            app.ReloadRecords();
        }
    });
    if (handOver.EndAsked()) {
        handOver.NoteEnd();
    } else {
        poll.start(50);
        QCoreApplication::exec();
    }
    if (manager.IsSendUnderWay()) {
        app.WriteLog("The send did not end in time; it is cut short.");
    }
    const int code = runner.Finish();
    stop.pManager = nullptr;
    app.SetSendCommands(nullptr);
    return code;
}

int RunRun(const std::vector<std::string>& args) {
    bool testPattern = false;
    std::vector<std::string> rest;
    std::string why;
    if (!TakeCommonOptions(args, testPattern, rest, why)) {
        std::fprintf(stderr, "tessivo-cli run: %s\n", why.c_str());
        return 1;
    }
    std::string driver;
    if (rest.size() >= 2 && rest[0] == "--driver" && !rest[1].empty()) {
        driver = rest[1];
        rest.erase(rest.begin(), rest.begin() + 2);
    }
    if (!rest.empty()) {
        std::fprintf(stderr, "tessivo-cli run: unexpected argument '%s'\n",
                     VisibleText(rest[0]).c_str());
        return 1;
    }
    return RunWithGuiApplication([testPattern, driver] { return Run(testPattern, driver); });
}
}  // namespace

Subcommand RunCommand() {
    return {
        "run",
        "the unattended program: scheduled sends until stopped",
        "tessivo-cli run [--test-pattern] [--home DIR] [--driver N|NAME]\n\n"
        "Starts the program's core as the desktop program does (settings, records, activity\n"
        "log started afresh, schedule evaluation) and sends every schedule when it comes due,\n"
        "on the program's own send path, until SIGTERM or SIGINT: a send under way then stops\n"
        "within a second and the program ends with exit status 0, also when the signal comes\n"
        "during start-up; one not ended 1.5 s after it is ended at once (exit status 0, with a\n"
        "last line in the log). SIGHUP reads the records again and evaluates the schedules\n"
        "anew. Only one of run and the desktop\n"
        "program runs for a user: a second says so and ends with exit status 1.\n"
        "Status texts are printed as they come (\"status: ...\"); boxes become lines on\n"
        "standard error and in the log, and never wait for an answer. Under systemd, when\n"
        "standard error is the journal (JOURNAL_STREAM names it), every log line is written\n"
        "there too with its date and time. --test-pattern offers\n"
        "the test pattern as a capture driver; --home DIR is the base folder (else\n"
        "$TESSIVO_HOME, else ~/.local/share/Brenlo/Tessivo). --driver takes the capture\n"
        "driver N as tessivo-cli drivers lists it, or the camera of that name, and stores\n"
        "its name for the base folder, so that later starts find the same camera wherever it\n"
        "is in the list; without it the stored camera is used, else the first one that no\n"
        "other program of this user holds. Two programs never share a camera: the second\n"
        "names the one that has it.\n"
        "A systemd user unit, tessivo.service, runs it: systemctl --user enable --now\n"
        "tessivo.service; the template tessivo@NAME.service runs one camera each, in the\n"
        "base folder ~/.local/share/Brenlo/Tessivo-NAME with settings of its own.\n",
        RunRun,
        true,
        true};
}
