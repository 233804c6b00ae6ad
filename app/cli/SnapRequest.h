// What tessivo-cli snap's two halves hand each other. The capture module, which loads GStreamer
// only, parses the command and starts the device on a thread; meanwhile it loads the snap
// module, which brings Qt, the renderer and the records, and which takes it from there.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "app/cli/CaptureOptions.h"
#include "framework/VisibleText.h"

class ICaptureDriver;

struct SnapArgs {
    CaptureOptions capture;
    std::optional<std::string> transfer;
    std::optional<std::string> annotation;
    std::string out;
    bool verbose = false;
};

struct SnapRequest {
    SnapArgs args;
    // Waits for the device: the connected driver, its grab already asked for (the caller keeps
    // it), or null with the reason.
    std::function<ICaptureDriver*(std::string* reason)> waitForDriver;
};

inline constexpr const char* kSnapModuleFile = "tessivo-cli-snap.so";
inline constexpr const char* kSnapSymbol = "TessivoSnap";
// The exit status; on success the program ends inside it.
extern "C" int TessivoSnap(const SnapRequest& request);
using SnapEntry = int (*)(const SnapRequest& request);

// "tessivo-cli snap: REASON" on standard error; 1. Inline: each half has its own.
inline int SnapFailure(const std::string& reason) {
    std::fprintf(stderr, "tessivo-cli snap: %s\n", VisibleText(reason).c_str());
    return 1;
}
