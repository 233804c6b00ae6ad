// tessivo-cli grab: one frame from a capture driver, saved as a file.
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/cli/Subcommand.h"
#include "capture/DriverList.h"
#include "capture/FrameFile.h"
#include "capture/GstCaptureDriver.h"

namespace {
struct GrabArgs {
    bool testPattern = false;
    std::optional<int> driver;
    std::optional<FrameSize> size;
    std::string out;
};

bool ParseInt(const std::string& text, int* value) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < 0 || v > 100000) {
        return false;
    }
    *value = static_cast<int>(v);
    return true;
}

bool ParseSize(const std::string& text, FrameSize* size) {
    const size_t x = text.find('x');
    return x != std::string::npos && ParseInt(text.substr(0, x), &size->width) &&
           ParseInt(text.substr(x + 1), &size->height);
}

int Usage(const std::string& problem) {
    std::fprintf(stderr, "tessivo-cli grab: %s\n", problem.c_str());
    return 1;
}

// Without --driver, the first driver that connects, as the program does at start-up.
bool Connect(CGstCaptureDriver& driver, int count, const std::optional<int>& index) {
    if (index) {
        return driver.DriverConnect(*index);
    }
    for (int i = 0; i < count; ++i) {
        if (driver.DriverConnect(i)) {
            return true;
        }
        std::fprintf(stderr, "tessivo-cli grab: %s\n", driver.LastError().c_str());
    }
    return false;
}

bool Save(CGstCaptureDriver& driver, const std::string& out, std::string* error) {
    const int type = CDibCodec::GetFileType(out);
    if (type == kDibFileBmp || type == kDibFileDib) {
        if (!driver.FileSaveDib(out)) {
            *error = driver.LastError();
            return false;
        }
        return true;
    }
    CDibBMP dib;
    if (!FrameToDib(driver.GrabbedFrame(), &dib)) {
        *error = "The frame could not be written to " + out + ".";
        return false;
    }
    if (!dib.Save(out)) {
        *error =
            "The frame could not be written to " + out + ": " + CDibCodec::ErrorText(dib.m_nError);
        return false;
    }
    return true;
}

int RunGrab(const std::vector<std::string>& args) {
    GrabArgs a;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--test-pattern") {
            a.testPattern = true;
        } else if (arg == "--driver" && hasValue) {
            int n = 0;
            if (!ParseInt(args[++i], &n)) {
                return Usage("--driver takes a driver index");
            }
            a.driver = n;
        } else if (arg == "--size" && hasValue) {
            FrameSize size;
            if (!ParseSize(args[++i], &size)) {
                return Usage("--size takes WIDTHxHEIGHT, for example 640x480");
            }
            a.size = size;
        } else if (a.out.empty() && !arg.empty() && arg[0] != '-') {
            a.out = arg;
        } else {
            return Usage("unexpected argument '" + arg + "'");
        }
    }
    if (a.out.empty()) {
        return Usage("no output file given");
    }
    if (CDibCodec::GetFileType(a.out) == kDibFileUnknown) {
        return Usage(a.out + ": the name must end in .DIB, .bmp, .jpg, .png or .gif");
    }
    const std::vector<DriverEntry> drivers = EnumerateDrivers(TestPatternRequested(a.testPattern));
    if (drivers.empty()) {
        return Usage("no video capture drivers were found");
    }
    CGstCaptureDriver driver(drivers);
    if (!Connect(driver, static_cast<int>(drivers.size()), a.driver)) {
        return Usage(a.driver ? driver.LastError() : "no capture driver connected");
    }
    if (a.size && !driver.SetVideoFormat(MakeVideoFormat(a.size->width, a.size->height, 24))) {
        return Usage(driver.LastError());
    }
    if (!driver.GrabFrame()) {
        return Usage(driver.LastError());
    }
    std::string error;
    if (!Save(driver, a.out, &error)) {
        return Usage(error);
    }
    const VideoFormat& f = driver.GrabbedFrame().format;
    std::printf("%s: %d x %d, %d-bit\n", a.out.c_str(), f.header.width, f.header.height,
                f.header.bitCount);
    return 0;
}
}  // namespace

Subcommand GrabCommand() {
    return {"grab", "grab one frame from a capture driver into a file",
            "tessivo-cli grab [--test-pattern] [--driver N] [--size WxH] OUT\n\n"
            "Connects capture driver N (see 'tessivo-cli drivers'; without --driver the first\n"
            "that connects), sets the image size when --size is given, grabs the next frame\n"
            "and saves it. OUT ending in .DIB or .bmp is written as a BMP file; .jpg, .png\n"
            "and .gif select those formats. Fails when no frame comes within 5 seconds.\n",
            RunGrab};
}
