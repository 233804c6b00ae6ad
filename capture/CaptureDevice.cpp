/*
 * Lists the machine's drivers, cuts them to the chosen device, and gives the driver built from
 * them its own thread.
 */
#include "capture/CaptureDevice.h"

#include "capture/DriverList.h"
#include "capture/GstCaptureDriver.h"

std::unique_ptr<CCaptureThread> MakeCaptureDriver(bool testPattern) {
    return std::make_unique<CCaptureThread>(
        std::make_unique<CGstCaptureDriver>(
            KeepChosenDevice(EnumerateDrivers(TestPatternRequested(testPattern)))),
        CCaptureThread::UiPoster());
}
