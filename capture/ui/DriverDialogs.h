#pragma once
// The capture driver's own dialogs: the video format (frame size and colour depth) and the video
// source (the camera's settings, changed as they are moved).
#include "capture/CaptureDriver.h"
#include "framework/Prompt.h"

class QWidget;

// True when a new format was applied.
bool RunVideoFormatDialog(ICaptureDriver& driver, IPrompt& prompt, QWidget* parent);
void RunVideoSourceDialog(ICaptureDriver& driver, QWidget* parent);
