#pragma once
// The capture driver's own dialogs: the video format (frame size and colour depth) and the video
// source (the camera's settings, changed as they are moved). What they show is read on the
// device's thread first and what they change goes back to it, so neither waits for the device.
#include <functional>

#include "capture/DeviceRequests.h"
#include "framework/Prompt.h"

class QWidget;

// `done` runs once a chosen format has reached the device (its refusal shown), or the dialog
// was cancelled.
void RunVideoFormatDialog(IDeviceRequests& device, IPrompt& prompt, QWidget* parent,
                          std::function<void()> done);
void RunVideoSourceDialog(IDeviceRequests& device, QWidget* parent);
