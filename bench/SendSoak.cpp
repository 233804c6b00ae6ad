// Soak of the send path: one continuous send with no delay over one login to a local FTP server
// (pyftpdlib on 127.0.0.1, started and stopped here), each upload a new 640x480 frame of the test
// pattern, annotated and saved as JPEG. Prints the time per upload (capture and save included)
// and the peak resident size and the open descriptors after the first uploads and after all of
// them: a leak shows as growth between the two.
//   send_soak [UPLOADS]   (1000 unless given; the first figures are taken after 10)
#include <dirent.h>

#include <QEventLoop>
#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "annotation/Annotation.h"
#include "app/send/CaptureAndSave.h"
#include "app/send/CaptureAnnotations.h"
#include "capture/DriverList.h"
#include "capture/GstCaptureDriver.h"
#include "config/Transfer.h"
#include "framework/LogWriter.h"
#include "framework/Prompt.h"
#include "framework/StatusText.h"
#include "framework/UiThread.h"
#include "tests/support/FtpTestServer.h"
#include "transfer/ConnectionManager.h"

namespace {
constexpr int kFirst = 10;

class CQuiet : public ILogWriter, public IStatusText, public IPrompt {
public:
    void WriteLog(const std::string&) override {}
    void SetStatusText(const std::string&) override {}
    MsgResult Show(const PromptRequest& request) override {
        std::fprintf(stderr, "box: %s\n", request.text.c_str());
        return SafeAnswer(request.buttons);
    }
};

class CFixedTransfer : public ITransferInUse {
public:
    explicit CFixedTransfer(CTransfer& transfer) : m_transfer(transfer) {}
    CTransfer* TransferInUse() override { return &m_transfer; }

private:
    CTransfer& m_transfer;
};

class CCapture : public IFrameCapture {
public:
    explicit CCapture(CCaptureAndSave& pipeline) : m_pipeline(pipeline) {}
    bool CaptureAndSave(const CTransfer& transfer, IStatusText&) override {
        CTransfer own = transfer;
        return m_pipeline.CaptureAndSave(own);
    }

private:
    CCaptureAndSave& m_pipeline;
};

// A field of /proc/self/status in KiB: VmHWM (the peak resident size) or VmRSS.
long StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field, 0) == 0) {
            return std::atol(line.c_str() + std::string(field).size());
        }
    }
    return -1;
}

int OpenDescriptors() {
    int count = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (const dirent* entry = ::readdir(dir)) {
            count += entry->d_name[0] != '.';
        }
        ::closedir(dir);
    }
    return count - 1;  // the listing's own
}

// Counts uploads as their results reach the main thread; samples after the first few and stops
// the send after the last.
class CSoakHost : public ISendHost {
public:
    explicit CSoakHost(int uploads) : m_nUploads(uploads) {}
    void Reschedule() override {}
    void OnSendEnded(const SendEnd&) override { m_bEnded = true; }
    void OnUploaded(const UploadResult& result) override {
        ++m_nDone;
        m_nFailed += result.bLanded ? 0 : 1;
        if (m_nDone == kFirst) {
            Sample(m_first);
            m_start = std::chrono::steady_clock::now();
        }
        if (m_nDone == m_nUploads) {
            m_end = std::chrono::steady_clock::now();
            Sample(m_last);
            m_pManager->StopSending();
        }
    }

    struct Figures {
        long peakKb = 0;
        long residentKb = 0;
        int descriptors = 0;
    };
    // Both at the same point of an upload: the remote file closed, the connection still open.
    static void Sample(Figures& figures) {
        figures.peakKb = StatusKb("VmHWM:");
        figures.residentKb = StatusKb("VmRSS:");
        figures.descriptors = OpenDescriptors();
    }

    CConnectionManager* m_pManager = nullptr;
    Figures m_first, m_last;
    bool m_bEnded = false;
    int m_nUploads;
    int m_nDone = 0;
    int m_nFailed = 0;
    std::chrono::steady_clock::time_point m_start, m_end;
};
}  // namespace

int main(int argc, char** argv) {
    const int uploads = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (uploads <= kFirst) {
        std::fprintf(stderr, "send_soak: more than %d uploads, please\n", kFirst);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    CUiThread uiThread;

    CFtpTestServer server;
    std::string why;
    if (!server.Start(why)) {
        std::fprintf(stderr, "send_soak: no FTP server: %s\n", why.c_str());
        return 1;
    }
    CTransfer transfer;
    transfer.m_strName = "Soak";
    transfer.m_strHost = server.Address();
    transfer.m_strUser = CFtpTestServer::kUser;
    transfer.m_strPassword = CFtpTestServer::kPassword;
    transfer.m_strRemoteFile = "cam.jpg";
    transfer.m_nRemoteCounter = 1;
    transfer.m_nRemoteMax = 5;
    transfer.m_bAnnotate = true;
    transfer.m_strAnnotation = "Stamp";
    AnnotationList annotations;
    auto stamp = std::make_unique<CAnnotation>();
    stamp->m_strName = "Stamp";
    stamp->m_strCaption = "Soak camera";
    stamp->m_nStampFormat = 1;
    annotations.push_back(std::move(stamp));

    CQuiet quiet;
    CGstCaptureDriver driver(std::vector<DriverEntry>{TestPatternDriver()});
    if (!driver.DriverConnect(0) || !driver.SetVideoFormat(MakeVideoFormat(640, 480, 24))) {
        std::fprintf(stderr, "send_soak: %s\n", driver.LastError().c_str());
        return 1;
    }
    CFixedTransfer inUse(transfer);
    CCaptureAnnotations drawn(annotations, quiet);
    const std::string baseDir = server.Home() + "/..";
    CCaptureAndSave pipeline(CaptureServices{driver, inUse, quiet, quiet, quiet, drawn}, baseDir);
    CSoakHost host(uploads);
    std::atomic<bool> sending{false};
    std::atomic<int32_t> delay{0};
    CConnectionManager manager(SendServices{quiet, quiet, quiet, host, SendFlags{sending, delay}});
    host.m_pManager = &manager;

    SendRequest request;
    request.bContinuous = true;
    request.transfer = transfer;
    request.strBaseDir = baseDir;
    request.pCapture = std::make_shared<CCapture>(pipeline);
    manager.Send(std::move(request));
    while (!host.m_bEnded) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    const CSoakHost::Figures& a = host.m_first;
    const CSoakHost::Figures& b = host.m_last;
    const double ms = std::chrono::duration<double, std::milli>(host.m_end - host.m_start).count() /
                      (uploads - kFirst);
    std::printf("uploads: %d over %d login(s), %d failed\n", uploads, server.CountCommands("PASS"),
                host.m_nFailed);
    std::printf("time per upload (capture, annotation, JPEG, upload): %.2f ms\n", ms);
    std::printf("after %d uploads: peak RSS %ld KiB, RSS %ld KiB, %d open descriptors\n", kFirst,
                a.peakKb, a.residentKb, a.descriptors);
    std::printf("after %d uploads: peak RSS %ld KiB, RSS %ld KiB, %d open descriptors\n", uploads,
                b.peakKb, b.residentKb, b.descriptors);
    std::printf("growth: peak RSS %+ld KiB, descriptors %+d\n", b.peakKb - a.peakKb,
                b.descriptors - a.descriptors);
    return host.m_nFailed == 0 ? 0 : 1;
}
