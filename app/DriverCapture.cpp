#include "app/DriverCapture.h"

#include "app/TessivoApp.h"
#include "capture/CaptureAndSave.h"
#include "capture/DriverList.h"
#include "capture/GstCaptureDriver.h"
#include "framework/VisibleText.h"

CDriverCapture::CDriverCapture(CTessivoApp& app, IStatusText& status, IPrompt& prompt,
                               bool testPattern)
    : m_app(app),
      m_status(status),
      m_prompt(prompt),
      m_bTestPattern(testPattern),
      m_annotations(app.m_pAnnotations, app) {}

CDriverCapture::~CDriverCapture() {
    m_pPipeline.reset();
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
        m_pPipeline = std::make_unique<CCaptureAndSave>(
            CaptureServices{*m_pDriver, *this, m_status, m_app, m_prompt, m_annotations},
            m_app.m_strBaseDir);
        return true;
    }
    std::vector<DriverEntry> drivers = EnumerateDrivers(TestPatternRequested(m_bTestPattern));
    if (drivers.empty()) {
        m_app.WriteLog("No video capture driver was found.");
        return false;
    }
    const int count = static_cast<int>(drivers.size());
    m_pPipeline.reset();
    m_pOwnDriver = std::make_unique<CGstCaptureDriver>(std::move(drivers));
    m_pDriver = m_pOwnDriver.get();
    for (int i = 0; i < count && !m_bConnected; ++i) {
        m_bConnected = m_pDriver->DriverConnect(i);
        if (!m_bConnected) {
            m_app.WriteLog(VisibleText(m_pDriver->LastError()));
        }
    }
    if (m_bConnected) {
        m_pPipeline = std::make_unique<CCaptureAndSave>(
            CaptureServices{*m_pDriver, *this, m_status, m_app, m_prompt, m_annotations},
            m_app.m_strBaseDir);
    }
    return m_bConnected;
}

bool CDriverCapture::CaptureAndSave(CTransfer& transfer) {
    if (!Connect()) {
        return false;
    }
    if (m_pPipeline->CaptureAndSave(transfer)) {
        return true;
    }
    // A device that went away is looked for again before the next frame.
    CaptureStatus status;
    if (m_pOwnDriver && !m_pDriver->GetStatus(&status)) {
        m_bConnected = false;
    }
    return false;
}

CTransfer* CDriverCapture::TransferInUse() {
    if (m_app.m_pActiveSchedule != nullptr && m_app.m_pActiveSchedule->m_pTransfer != nullptr) {
        return m_app.m_pActiveSchedule->m_pTransfer;
    }
    return m_app.m_pCurrentTransfer;
}
