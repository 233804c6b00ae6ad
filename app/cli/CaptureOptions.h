#pragma once
// The options of the tessivo-cli commands that capture: which driver, and at what size.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "capture/CaptureTypes.h"

class CGstCaptureDriver;

struct CaptureOptions {
    bool testPattern = false;
    std::optional<int> driver;
    std::optional<FrameSize> size;
};

enum class OptionTaken { No, Yes, Bad };

// Takes --test-pattern, --driver N or --size WxH at args[i], moving i past its value; Bad with
// the problem in *problem.
OptionTaken TakeCaptureOption(const std::vector<std::string>& args, std::size_t& i,
                              CaptureOptions& options, std::string* problem);

// A driver connected as the options ask: driver N, else the first that connects (each failure
// told on standard error after the command's name), started at the asked size. Null with the
// reason when none connected.
std::unique_ptr<CGstCaptureDriver> ConnectCapture(const CaptureOptions& options,
                                                  const char* command, std::string* reason);
