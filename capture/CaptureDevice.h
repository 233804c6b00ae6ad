#pragma once
// The capture drivers of this machine (the test pattern first when asked for) on a thread of
// their own: the desktop's and the headless programs' device. Answers to the window's requests
// come back through PostToUi.
#include <memory>

#include "capture/CaptureThread.h"

std::unique_ptr<CCaptureThread> MakeCaptureDriver(bool testPattern);
