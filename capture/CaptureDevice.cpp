#include "capture/CaptureDevice.h"

#include "capture/DriverList.h"
#include "capture/GstCaptureDriver.h"

std::unique_ptr<CCaptureThread> MakeCaptureDriver(bool testPattern, CCaptureThread::Poster poster) {
    return std::make_unique<CCaptureThread>(
        std::make_unique<CGstCaptureDriver>(
            KeepChosenDevice(EnumerateDrivers(TestPatternRequested(testPattern)))),
        std::move(poster));
}
