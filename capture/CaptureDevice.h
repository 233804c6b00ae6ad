#pragma once
// The capture drivers of this machine (the test pattern first when asked for) on a thread of
// their own: the desktop's and the headless programs' device. Answers to the window's requests
// are run through the poster.
#include <memory>

#include "capture/CaptureThread.h"

std::unique_ptr<CCaptureThread> MakeCaptureDriver(bool testPattern, CCaptureThread::Poster poster);
