#include "app/send/DriverCapture.h"

#include "app/TessivoApp.h"
#include "app/send/CaptureAndSave.h"
#include "app/send/CaptureAnnotations.h"
#include "capture/DriverList.h"
#include "capture/GstCaptureDriver.h"
#include "framework/VisibleText.h"

CDriverCapture::CDriverCapture(CTessivoApp& app, IPrompt& prompt, bool testPattern)
    : m_app(app), m_prompt(prompt), m_bTestPattern(testPattern), m_strBaseDir(app.m_strBaseDir) {}

namespace {
// One send's frames: its own copy of the annotation, drawn on each frame.
class CSendFrames : public IFrameCapture {
public:
    CSendFrames(CDriverCapture& capture, const CAnnotation* annotation, ILogWriter& log)
        : m_capture(capture), m_annotations(m_list, log) {
        if (annotation != nullptr) {
            m_list.push_back(std::make_unique<CAnnotation>(*annotation));
        }
    }
    bool CaptureAndSave(const CTransfer& transfer, IStatusText& status) override {
        return m_capture.CaptureAndSave(transfer, m_annotations, status);
    }

private:
    CDriverCapture& m_capture;
    AnnotationList m_list;
    CCaptureAnnotations m_annotations;
};
}  // namespace

std::shared_ptr<IFrameCapture> CDriverCapture::ForSend(const CTransfer& transfer) {
    const CAnnotation* annotation =
        transfer.m_bAnnotate ? m_app.FindAnnotation(transfer.m_strAnnotation) : nullptr;
    return std::make_shared<CSendFrames>(*this, annotation, m_app);
}

CDriverCapture::~CDriverCapture() {
    if (m_pOwnDriver) {
        m_pOwnDriver->DriverDisconnect();
    }
}

bool CDriverCapture::Connect() {
    if (m_bConnected) {
        return true;
    }
    // The live video's device when it connected one (it reopens a device that went away);
    // else a driver of its own, looked for again at each need, so that a camera plugged in
    // after start-up still serves.
    if (ILiveVideo* video = m_app.m_pVideoFrame; video != nullptr && video->DriverConnected()) {
        m_bConnected = true;
        m_pDriver = &video->Driver();
        return true;
    }
    std::vector<DriverEntry> drivers = EnumerateDrivers(TestPatternRequested(m_bTestPattern));
    if (drivers.empty()) {
        m_app.WriteLog("No video capture driver was found.");
        return false;
    }
    const int count = static_cast<int>(drivers.size());
    m_pOwnDriver = std::make_unique<CGstCaptureDriver>(std::move(drivers));
    m_pDriver = m_pOwnDriver.get();
    for (int i = 0; i < count && !m_bConnected; ++i) {
        m_bConnected = m_pDriver->DriverConnect(i);
        if (!m_bConnected) {
            m_app.WriteLog(VisibleText(m_pDriver->LastError()));
        }
    }
    return m_bConnected;
}

bool CDriverCapture::CaptureAndSave(const CTransfer& transfer, ICaptureAnnotations& annotations,
                                    IStatusText& status) {
    if (!Connect()) {
        return false;
    }
    CTransfer own = transfer;
    CFixedTransferInUse inUse(own);
    CCaptureAndSave pipeline(
        CaptureServices{*m_pDriver, inUse, status, m_app, m_prompt, annotations}, m_strBaseDir);
    if (pipeline.CaptureAndSave(own)) {
        return true;
    }
    // A device that went away is looked for again before the next frame.
    CaptureStatus device;
    if (m_pOwnDriver && !m_pDriver->GetStatus(&device)) {
        m_bConnected = false;
    }
    return false;
}
