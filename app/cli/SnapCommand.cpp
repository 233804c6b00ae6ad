// tessivo-cli snap: one frame captured, annotated and saved as the capture pipeline does, for a
// cron job. The device comes up on a thread of its own while the fonts and the records load.
#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "annotation/Annotate.h"
#include "app/CaptureAnnotations.h"
#include "app/FindByName.h"
#include "app/RecordLists.h"
#include "app/cli/CaptureOptions.h"
#include "app/cli/CommandModule.h"
#include "app/cli/StderrPrompt.h"
#include "app/cli/Subcommand.h"
#include "capture/CaptureAndSave.h"
#include "capture/CaptureServices.h"
#include "capture/GstCaptureDriver.h"
#include "framework/LogWriter.h"
#include "framework/StatusText.h"
#include "framework/VisibleText.h"
#include "shell/InstallPath.h"
#include "shell/SettingsStore.h"

namespace {
struct SnapArgs {
    CaptureOptions capture;
    std::optional<std::string> transfer;
    std::optional<std::string> annotation;
    std::string out;
    bool verbose = false;
};

int Fail(const std::string& reason) {
    std::fprintf(stderr, "tessivo-cli snap: %s\n", VisibleText(reason).c_str());
    return 1;
}

// Log lines and status texts on standard error with --verbose, else nowhere: a cron job's
// output is mailed to its owner.
class CSnapReport : public ILogWriter, public IStatusText {
public:
    explicit CSnapReport(bool verbose) : m_bVerbose(verbose) {}
    void WriteLog(const std::string& text) override { Print("log", text); }
    void SetStatusText(const std::string& text) override { Print("status", text); }

private:
    void Print(const char* kind, const std::string& text) const {
        if (m_bVerbose) {
            std::fprintf(stderr, "%s: %s\n", kind, VisibleText(text).c_str());
        }
    }
    bool m_bVerbose;
};

// Qt's own notes (a missing runtime folder, say) are not the command's business; its errors are.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    }
}

// Connects the driver on its own thread; Join gives it back, or the reason it did not connect.
class CBackgroundConnect {
public:
    explicit CBackgroundConnect(const CaptureOptions& options)
        : m_thread([this, options] { Connect(options); }) {}
    ~CBackgroundConnect() {
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

    std::unique_ptr<CGstCaptureDriver> Join(std::string* reason) {
        m_thread.join();
        *reason = m_strReason;
        return std::move(m_pDriver);
    }

private:
    void Connect(const CaptureOptions& options) {
        m_pDriver = ConnectCapture(options, "snap", &m_strReason);
    }

    std::unique_ptr<CGstCaptureDriver> m_pDriver;
    std::string m_strReason;
    std::thread m_thread;  // last: starts once the members it fills exist
};

std::optional<int> Parse(const std::vector<std::string>& args, SnapArgs& a) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size() && !args[i + 1].empty();
        std::string problem;
        const OptionTaken taken = TakeCaptureOption(args, i, a.capture, &problem);
        if (taken == OptionTaken::Bad) {
            return Fail(problem);
        }
        if (taken == OptionTaken::Yes) {
            continue;
        }
        if (arg == "--transfer" && hasValue) {
            a.transfer = args[++i];
        } else if (arg == "--annotation" && hasValue) {
            a.annotation = args[++i];
        } else if (arg == "--verbose") {
            a.verbose = true;
        } else if (arg == "--home" && hasValue) {
            const std::string home = args[++i];
            std::error_code ec;
            if (!std::filesystem::is_directory(home, ec)) {
                return Fail(home + " is not a folder");
            }
            setenv("TESSIVO_HOME", home.c_str(), 1);
        } else if (a.out.empty() && !arg.empty() && arg[0] != '-') {
            a.out = arg;
        } else {
            return Fail("unexpected argument '" + arg + "'");
        }
    }
    return std::nullopt;
}

// What the pipeline is given: a copy, so that nothing of the stored transfer changes. OUT is
// taken as a local file; --annotation replaces the transfer's own.
CTransfer TransferForSnap(const CTransfer* stored, const SnapArgs& a) {
    CTransfer t = stored != nullptr ? *stored : CTransfer{};
    if (!a.out.empty()) {
        const std::size_t slash = a.out.rfind('/');
        t.m_bSaveLocally = true;
        t.m_strLocalDir = slash == std::string::npos ? std::string() : a.out.substr(0, slash + 1);
        t.m_strLocalFile = slash == std::string::npos ? a.out : a.out.substr(slash + 1);
        t.m_nLocalCounter = 0;
    }
    if (a.annotation) {
        t.m_bAnnotate = true;
        t.m_strAnnotation = *a.annotation;
    }
    return t;
}

int RunSnap(const std::vector<std::string>& args) {
    const auto asked = std::chrono::steady_clock::now();
    SnapArgs a;
    if (const std::optional<int> status = Parse(args, a)) {
        return *status;
    }
    CBackgroundConnect connect(a.capture);

    UseOffscreenPlatformUnlessSet();
    if (!a.verbose) {
        qInstallMessageHandler(QuietQtMessages);
    }
    int argc = 1;
    char name[] = "tessivo-cli";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Brenlo");
    QCoreApplication::setApplicationName("Tessivo");

    CStderrPrompt prompt;
    CSnapReport report(a.verbose);
    const std::string base = ReadInstallPath();
    AnnotationList annotations;
    TransferList transfers;
    ScheduleList schedules;
    std::vector<std::string> unwritten;  // snap writes no record, whatever loading would mend
    LoadRecordLists({base + "/ann", base + "/trx", base + "/sch"}, std::string(), annotations,
                    transfers, schedules, prompt, report, &unwritten);

    // The current transfer only when it can matter: with OUT and --annotation it cannot.
    const CTransfer* stored = nullptr;
    if (a.transfer) {
        stored = FindByName(transfers, *a.transfer);
    } else if (a.out.empty() || !a.annotation) {
        stored = FindByName(transfers, CSettingsStore(prompt).GetCurrentTransfer());
    }
    if (a.transfer && stored == nullptr) {
        return Fail("there is no transfer named '" + *a.transfer + "'");
    }
    if (stored == nullptr && a.out.empty()) {
        return Fail("no transfer to take the file name from: give OUT or --transfer NAME");
    }
    if (a.annotation && FindByName(annotations, *a.annotation) == nullptr) {
        return Fail("there is no annotation named '" + *a.annotation + "'");
    }
    CTransfer transfer = TransferForSnap(stored, a);
    if (const CAnnotation* annotation =
            transfer.m_bAnnotate ? FindByName(annotations, transfer.m_strAnnotation) : nullptr) {
        PrepareToAnnotate(*annotation, std::time(nullptr));  // while the device starts
    }

    std::string reason;
    std::unique_ptr<CGstCaptureDriver> driver = connect.Join(&reason);
    if (driver == nullptr) {
        return Fail(reason);
    }
    driver->RequestGrabSince(asked);
    CFixedTransferInUse inUse(transfer);
    CCaptureAnnotations drawn(annotations, report);
    CCaptureAndSave pipeline({*driver, inUse, report, report, prompt, drawn}, base);
    if (!pipeline.CaptureAndSave(transfer)) {
        return Fail(pipeline.LastFailure());
    }
    std::printf("%s\n", VisibleText(pipeline.LastPath()).c_str());
    // The file is written and in place. Taking down the platform plugin, the font set-up and
    // the stream would cost more than capturing a small frame; the system frees them at once.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(0);
}
}  // namespace

Subcommand SnapCommand() {
    Subcommand c{
        "snap", "capture one annotated frame and save it as a send would",
        "tessivo-cli snap [--transfer NAME] [--annotation NAME] [--test-pattern] [--driver N]\n"
        "                 [--size WxH] [--home DIR] [--verbose] [OUT]\n\n"
        "Captures one frame (driver N, else the first that connects, at the size of --size),\n"
        "draws the annotation of the transfer (NAME, else the current transfer) or the one\n"
        "named by --annotation, and saves it to OUT, else to the transfer's local file, else\n"
        "to image.jpg in the base folder (DIR, else $TESSIVO_HOME, else\n"
        "~/.local/share/Brenlo/Tessivo). The name's last three letters choose the format:\n"
        "jpg, gif, bmp or png, all small or all capital letters. Prints the path written;\n"
        "fails with the reason when nothing was written. --verbose shows the log lines.\n",
        RunSnap};
    c.ownsApplication = true;
    return c;
}
