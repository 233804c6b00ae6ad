// tessivo-cli snap: one frame captured, annotated and saved as the capture pipeline does, for a
// cron job. This half parses the command and starts the device on a thread of its own, then
// loads the half that draws and saves (see SnapRequest.h), so that the device starts while Qt,
// the fonts and the records load.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "app/cli/CaptureOptions.h"
#include "app/cli/ProgramFolder.h"
#include "app/cli/SnapRequest.h"
#include "app/cli/Subcommand.h"
#include "capture/GstCaptureDriver.h"
#include "framework/VisibleText.h"
#include "imaging/DibHeader.h"

namespace {
// Connects the driver on its own thread; Join gives it back, or the reason it did not connect.
class CBackgroundConnect {
public:
    CBackgroundConnect(const CaptureOptions& options, std::chrono::steady_clock::time_point asked)
        : m_thread([this, options, asked] { Connect(options, asked); }) {}
    ~CBackgroundConnect() {
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

    // The caller's thread has nothing else to do until the device answers: while the device
    // still starts, it makes the memory of the frame asked for, which the grab then fills.
    ICaptureDriver* Join(const CaptureOptions& options, std::string* reason) {
        std::vector<uint8_t> frameMemory;
        if (!m_bDone.load() && options.size && options.size->width > 0 &&
            options.size->height > 0 && options.size->width <= CGstCaptureDriver::kMaxSide &&
            options.size->height <= CGstCaptureDriver::kMaxSide) {
            const VideoFormat format =
                MakeVideoFormat(options.size->width, options.size->height, 24);
            frameMemory.resize(kDibHeaderSize + std::size_t{format.header.imageSize});
        }
        if (m_thread.joinable()) {
            m_thread.join();
        }
        *reason = m_strReason;
        if (m_pDriver != nullptr) {
            m_pDriver->UseGrabMemory(std::move(frameMemory));
        }
        return m_pDriver.get();
    }

private:
    void Connect(const CaptureOptions& options, std::chrono::steady_clock::time_point asked) {
        m_pDriver = ConnectCapture(options, "snap", &m_strReason);
        if (m_pDriver != nullptr) {
            m_pDriver->RequestGrabSince(asked);  // the frame that connecting waited for will do
        }
        m_bDone = true;
    }

    std::unique_ptr<CGstCaptureDriver> m_pDriver;
    std::string m_strReason;
    std::atomic<bool> m_bDone{false};
    std::thread m_thread;  // last: starts once the members it fills exist
};

std::optional<int> Parse(const std::vector<std::string>& args, SnapArgs& a) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size() && !args[i + 1].empty();
        std::string problem;
        const OptionTaken taken = TakeCaptureOption(args, i, a.capture, &problem);
        if (taken == OptionTaken::Bad) {
            return SnapFailure(problem);
        }
        if (taken == OptionTaken::Yes) {
            continue;
        }
        if (arg == "--transfer" && hasValue) {
            a.transfer = args[++i];
        } else if (arg == "--annotation" && hasValue) {
            a.annotation = args[++i];
        } else if (arg == "--verbose") {
            a.verbose = true;
        } else if (arg == "--home" && hasValue) {
            const std::string home = args[++i];
            std::error_code ec;
            if (!std::filesystem::is_directory(home, ec)) {
                return SnapFailure(home + " is not a folder");
            }
            setenv("TESSIVO_HOME", home.c_str(), 1);
        } else if (a.out.empty() && !arg.empty() && arg[0] != '-') {
            a.out = arg;
        } else {
            return SnapFailure("unexpected argument '" + arg + "'");
        }
    }
    return std::nullopt;
}

int RunSnap(const std::vector<std::string>& args) {
    const auto asked = std::chrono::steady_clock::now();
    SnapRequest request;
    if (const std::optional<int> status = Parse(args, request.args)) {
        return *status;
    }
    CBackgroundConnect connect(request.args.capture, asked);
    auto snap = reinterpret_cast<SnapEntry>(OpenModuleSymbol(kSnapModuleFile, kSnapSymbol));
    if (snap == nullptr) {
        return 1;
    }
    request.waitForDriver = [&connect, &request](std::string* reason) {
        return connect.Join(request.args.capture, reason);
    };
    return snap(request);
}
}  // namespace

Subcommand SnapCommand() {
    return {"snap", "capture one annotated frame and save it as a send would",
            "tessivo-cli snap [--transfer NAME] [--annotation NAME] [--test-pattern] [--driver N]\n"
            "                 [--size WxH] [--home DIR] [--verbose] [OUT]\n\n"
            "Captures one frame (driver N, else the first that connects, at the size of --size),\n"
            "draws the annotation of the transfer (NAME, else the current transfer) or the one\n"
            "named by --annotation, and saves it to OUT, else to the transfer's local file, else\n"
            "to image.jpg in the base folder (DIR, else $TESSIVO_HOME, else\n"
            "~/.local/share/Brenlo/Tessivo). The name's last three letters choose the format:\n"
            "jpg, gif, bmp or png, all small or all capital letters. Prints the path written;\n"
            "fails with the reason when nothing was written. --verbose shows the log lines.\n",
            RunSnap};
}
