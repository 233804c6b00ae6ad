#pragma once
// The settings a source element offers the source dialog: its colour-balance channels
// (brightness, contrast, ... on cameras) and its picture choice (the test pattern's pattern).
#include <string>
#include <vector>

#include "capture/CaptureTypes.h"

typedef struct _GstElement GstElement;

std::vector<CaptureControl> ListControls(GstElement* source);
// False with the reason for an unknown control or a value outside its range.
bool SetSourceControl(GstElement* source, const std::string& name, int value, std::string* error);
