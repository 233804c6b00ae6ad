#include "app/HeadlessVideo.h"

#include "app/TurnEvents.h"
#include "capture/CaptureDevice.h"
#include "capture/ThreadDriver.h"

CHeadlessVideo::CHeadlessVideo(IPrompt& prompt, bool testPattern)
    : m_pDevice(MakeCaptureDriver(testPattern)),
      m_pSendDriver(std::make_unique<CThreadDriver>(*m_pDevice)),
      m_controller(*m_pDevice, prompt, *this, [] { return 0; }) {
    m_controller.EnumerateDrivers();
    m_controller.ConnectDriver(m_controller.m_nDriver);
    // Nothing shows the preview: frames are handed on only when grabbed.
    m_pDevice->Request([](ICaptureDriver& driver) { driver.SetPreview(false); }, {});
    // Start-up goes on once the device answered, as it did when connecting waited.
    TurnEventsUntil([this] { return m_controller.Idle(); });
}

CHeadlessVideo::~CHeadlessVideo() {
    m_controller.Disconnect();
}

ICaptureDriver& CHeadlessVideo::Driver() {
    return *m_pSendDriver;
}
