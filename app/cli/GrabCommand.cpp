// tessivo-cli grab: one frame from a capture driver, saved as a file.
#include <chrono>
#include <cstdio>

#include "app/cli/CaptureOptions.h"
#include "app/cli/Subcommand.h"
#include "capture/FrameFile.h"
#include "capture/GstCaptureDriver.h"

namespace {
// Every failure of the command ends here, not only wrong arguments; the result is the exit status.
int Usage(const std::string& problem) {
    std::fprintf(stderr, "tessivo-cli grab: %s\n", problem.c_str());
    return 1;
}

// BMP and DIB files are written by the driver straight from its grabbed frame. The other formats
// need the frame converted to a CDibBMP first, whose Save picks the format from the name. Call it
// only after GrabFrame has succeeded.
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
    // Taken before connecting, so that a frame arriving while the driver connects still counts as
    // newer than the request.
    const auto asked = std::chrono::steady_clock::now();
    CaptureOptions capture;
    std::string out;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string problem;
        const OptionTaken taken = TakeCaptureOption(args, i, capture, &problem);
        if (taken == OptionTaken::Bad) {
            return Usage(problem);
        }
        if (taken == OptionTaken::No) {
            // Whatever is no capture option must be the one output name. A second name, an empty
            // one or one starting with a dash is refused, which also catches a mistyped option and
            // a --driver without its value. The empty test must come before the look at the first
            // character.
            if (!out.empty() || args[i].empty() || args[i][0] == '-') {
                return Usage("unexpected argument '" + args[i] + "'");
            }
            out = args[i];
        }
    }
    if (out.empty()) {
        return Usage("no output file given");
    }
    // Checked before connecting, so a name with an unusable ending fails without opening a device.
    if (CDibCodec::GetFileType(out) == kDibFileUnknown) {
        return Usage(out + ": the name must end in .DIB, .bmp, .jpg, .png or .gif");
    }
    std::string reason;
    const std::unique_ptr<CGstCaptureDriver> connected = ConnectCapture(capture, "grab", &reason);
    if (connected == nullptr) {
        return Usage(reason);
    }
    // The unique_ptr above keeps the driver alive until the function returns; the frame read below
    // belongs to it.
    CGstCaptureDriver& driver = *connected;
    driver.RequestGrabSince(asked);  // the frame that connecting waited for is new enough
    if (!driver.GrabFrame()) {
        return Usage(driver.LastError());
    }
    std::string error;
    if (!Save(driver, out, &error)) {
        return Usage(error);
    }
    // Printed only once the file is saved, with the grabbed frame's own size and not the one asked
    // for.
    const VideoFormat& f = driver.GrabbedFrame().format;
    std::printf("%s: %d x %d, %d-bit\n", out.c_str(), f.header.width, f.header.height,
                f.header.bitCount);
    return 0;
}
}  // namespace

Subcommand GrabCommand() {
    return {"grab", "grab one frame from a capture driver into a file",
            "tessivo-cli grab [--test-pattern] [--driver N] [--size WxH] OUT\n\n"
            "Connects capture driver N (see 'tessivo-cli drivers'; without --driver the first\n"
            "that connects) at the image size of --size, grabs the next frame and saves\n"
            "it. OUT ending in .DIB or .bmp is written as a BMP file; .jpg, .png\n"
            "and .gif select those formats. Fails when no frame comes within 5 seconds.\n",
            RunGrab};
}
