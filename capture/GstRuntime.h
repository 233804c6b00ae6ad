#pragma once
// GStreamer is started once per process, on first use.
#include <string>

// False with the reason when GStreamer cannot start.
bool InitGStreamer(std::string* error);
// "GStreamer 1.22.0": the library the program runs with.
std::string GStreamerVersion();
