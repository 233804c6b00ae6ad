// tessivo-cli snap, its second half: the records, the fonts and the pipeline, while the
// capture module's thread starts the device.
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "annotation/Annotate.h"
#include "app/FindByName.h"
#include "app/RecordLists.h"
#include "app/cli/HeadlessSending.h"
#include "app/cli/SnapRequest.h"
#include "app/cli/StderrPrompt.h"
#include "app/send/CaptureAndSave.h"
#include "app/send/CaptureAnnotations.h"
#include "capture/CaptureDriver.h"
#include "capture/CaptureServices.h"
#include "framework/LogWriter.h"
#include "framework/StatusText.h"
#include "framework/VisibleText.h"
#include "shell/InstallPath.h"
#include "shell/SettingsStore.h"

namespace {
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

int Snap(const SnapRequest& request) {
    const SnapArgs& a = request.args;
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
        return SnapFailure("there is no transfer named '" + *a.transfer + "'");
    }
    if (stored == nullptr && a.out.empty()) {
        return SnapFailure("no transfer to take the file name from: give OUT or --transfer NAME");
    }
    if (a.annotation && FindByName(annotations, *a.annotation) == nullptr) {
        return SnapFailure("there is no annotation named '" + *a.annotation + "'");
    }
    CTransfer transfer = TransferForSnap(stored, a);
    if (const CAnnotation* annotation =
            transfer.m_bAnnotate ? FindByName(annotations, transfer.m_strAnnotation) : nullptr) {
        PrepareToAnnotate(*annotation, std::time(nullptr));  // while the device starts
    }

    std::string reason;
    ICaptureDriver* driver = request.waitForDriver(&reason);
    if (driver == nullptr) {
        return SnapFailure(reason);
    }
    CFixedTransferInUse inUse(transfer);
    CCaptureAnnotations drawn(annotations, report);
    CCaptureAndSave pipeline({*driver, inUse, report, report, prompt, drawn}, base);
    if (!pipeline.CaptureAndSave(transfer)) {
        return SnapFailure(pipeline.LastFailure());
    }
    std::printf("%s\n", VisibleText(pipeline.LastPath()).c_str());
    // The file is written and in place. Taking down the platform plugin, the font set-up and
    // the stream would cost more than capturing a small frame; the system frees them at once.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(0);
}
}  // namespace

extern "C" int TessivoSnap(const SnapRequest& request) {
    if (!request.args.verbose) {
        qInstallMessageHandler(QuietQtMessages);
    }
    return RunWithGuiApplication([&request] { return Snap(request); });
}
