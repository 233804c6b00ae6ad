#include "app/HeadlessVideo.h"

#include "app/DeviceChoice.h"
#include "capture/DriverList.h"
#include "capture/GstCaptureDriver.h"
#include "capture/SerializedDriver.h"

std::unique_ptr<CSerializedDriver> MakeCaptureDriver(bool testPattern) {
    return std::make_unique<CSerializedDriver>(std::make_unique<CGstCaptureDriver>(
        KeepChosenDevice(EnumerateDrivers(TestPatternRequested(testPattern)))));
}

CHeadlessVideo::CHeadlessVideo(IPrompt& prompt, bool testPattern)
    : m_pDriver(MakeCaptureDriver(testPattern)),
      m_controller(*m_pDriver, prompt, *this, [] { return 0; }) {
    m_controller.EnumerateDrivers();
    m_controller.ConnectDriver(m_controller.m_nDriver);
    // Nothing shows the preview: frames are handed on only when grabbed.
    m_pDriver->SetPreview(false);
}

CHeadlessVideo::~CHeadlessVideo() {
    m_controller.Disconnect();
}

ICaptureDriver& CHeadlessVideo::Driver() {
    return *m_pDriver;
}
