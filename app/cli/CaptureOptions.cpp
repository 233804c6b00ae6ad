/*
 * Turns capture arguments into a connected driver. A command first offers its arguments one at a
 * time to TakeCaptureOption, then passes the collected options to ConnectCapture, which chooses
 * the list of drivers to try. Failures come back as text for the caller to print.
 */
#include "app/cli/CaptureOptions.h"

#include <cstdio>
#include <cstdlib>

#include "capture/DriverList.h"
#include "capture/GstCaptureDriver.h"

namespace {
// The whole text must be a number from 0 to 100000: "12a" stops at the a and fails. The upper
// bound also rejects what strtol returns on overflow, so the cast to int loses nothing. *value is
// written only on success.
bool ParseInt(const std::string& text, int* value) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < 0 || v > 100000) {
        return false;
    }
    *value = static_cast<int>(v);
    return true;
}

// Splits at the first x, so "640x480x2" fails on the height "480x2" and "x480" on an empty width.
// A bad height leaves the width already written.
bool ParseSize(const std::string& text, FrameSize* size) {
    const size_t x = text.find('x');
    return x != std::string::npos && ParseInt(text.substr(0, x), &size->width) &&
           ParseInt(text.substr(x + 1), &size->height);
}
}  // namespace

OptionTaken TakeCaptureOption(const std::vector<std::string>& args, std::size_t& i,
                              CaptureOptions& options, std::string* problem) {
    const std::string& arg = args[i];
    // An option that needs a value but comes last is answered with No, so the caller treats it as
    // an argument of its own.
    const bool hasValue = i + 1 < args.size();
    if (arg == "--test-pattern") {
        options.testPattern = true;
    } else if (arg == "--driver" && hasValue) {
        int n = 0;
        if (!ParseInt(args[++i], &n)) {
            *problem = "--driver takes a driver index";
            return OptionTaken::Bad;
        }
        options.driver = n;
    } else if (arg == "--size" && hasValue) {
        FrameSize size;
        if (!ParseSize(args[++i], &size)) {
            *problem = "--size takes WIDTHxHEIGHT, for example 640x480";
            return OptionTaken::Bad;
        }
        options.size = size;
    } else {
        return OptionTaken::No;
    }
    return OptionTaken::Yes;
}

namespace {
bool Connect(CGstCaptureDriver& driver, int count, const CaptureOptions& options,
             const char* command, std::string* reason) {
    const FrameSize size = options.size.value_or(FrameSize{});
    // A driver asked for by number is the only one tried; no other takes its place.
    if (options.driver) {
        if (!driver.DriverConnect(*options.driver, size)) {
            *reason = driver.LastError();
            return false;
        }
        return true;
    }
    for (int i = 0; i < count; ++i) {
        if (driver.DriverConnect(i, size)) {
            return true;
        }
        std::fprintf(stderr, "tessivo-cli %s: %s\n", command, driver.LastError().c_str());
    }
    *reason = "no capture driver connected";
    return false;
}

std::unique_ptr<CGstCaptureDriver> ConnectTo(std::vector<DriverEntry> drivers,
                                             const CaptureOptions& options, const char* command,
                                             std::string* reason) {
    if (drivers.empty()) {
        *reason = "no video capture drivers were found";
        return nullptr;
    }
    // Counted before the move below empties the list.
    const int count = static_cast<int>(drivers.size());
    // The command-line programs only grab: no live video is made ready for a window.
    auto driver = std::make_unique<CGstCaptureDriver>(std::move(drivers), CaptureTiming{},
                                                      CaptureUse::GrabOnly);
    if (!Connect(*driver, count, options, command, reason)) {
        return nullptr;
    }
    return driver;
}
}  // namespace

std::unique_ptr<CGstCaptureDriver> ConnectCapture(const CaptureOptions& options,
                                                  const char* command, std::string* reason) {
    const bool testPattern = TestPatternRequested(options.testPattern);
    // The test pattern is driver 0: when it is the one wanted, probing every device is skipped.
    if (testPattern && options.driver.value_or(0) == 0) {
        if (auto driver = ConnectTo({TestPatternDriver()}, options, command, reason)) {
            return driver;
        }
        // With --driver 0 the failure is final. Without --driver the search goes on through the
        // full list.
        if (options.driver) {
            return nullptr;
        }
    }
    return ConnectTo(EnumerateDrivers(testPattern), options, command, reason);
}
