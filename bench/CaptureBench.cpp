// Frames per second of grab + save as DIB from the test pattern: paced at its live 30 frames per
// second (what a user gets), and unpaced (the source makes frames as fast as it can), which shows
// what the grab, the conversion to a DIB and the file write cost; and the same through the
// device's own thread, as the send thread grabs (the hand-over's cost). The grab alone, unpaced:
// its CPU time is the wait's and the conversion's, without the disk. And the preview unpaced:
// the frames handed to a window that takes them at once, as the device makes them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>

#include "capture/CaptureThread.h"
#include "capture/GstCaptureDriver.h"
#include "capture/ThreadDriver.h"

namespace {

std::string MakeTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "capbench-XXXXXX").string();
    return ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

void GrabFrames(benchmark::State& state, bool live, bool threaded, bool save = true) {
    const std::string folder = MakeTempFolder();
    if (folder.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    DriverEntry pattern = TestPatternDriver();
    pattern.source = MakeElementSource("videotestsrc", {{"is-live", live ? "true" : "false"}});
    auto own = std::make_unique<CGstCaptureDriver>(std::vector<DriverEntry>{pattern});
    CGstCaptureDriver& direct = *own;
    std::unique_ptr<CCaptureThread> device;
    std::unique_ptr<CThreadDriver> viaThread;
    if (threaded) {
        device = std::make_unique<CCaptureThread>(std::move(own));
        viaThread = std::make_unique<CThreadDriver>(*device);
    }
    ICaptureDriver& driver = threaded ? static_cast<ICaptureDriver&>(*viaThread) : direct;
    const auto width = static_cast<int32_t>(state.range(0));
    const auto height = static_cast<int32_t>(state.range(1));
    if (!driver.DriverConnect(0) || !driver.SetVideoFormat(MakeVideoFormat(width, height, 24))) {
        state.SkipWithError(driver.LastError().c_str());
        return;
    }
    const std::string path = folder + "/frame.DIB";
    for (auto _ : state) {
        if (!driver.GrabFrame() || (save && !driver.FileSaveDib(path))) {
            state.SkipWithError(driver.LastError().c_str());
            break;
        }
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    driver.DriverDisconnect();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

// The save alone, of one grabbed frame again and again: the block copy and the file write.
void BM_SaveDib(benchmark::State& state) {
    const std::string folder = MakeTempFolder();
    CGstCaptureDriver driver({TestPatternDriver()});
    const auto width = static_cast<int32_t>(state.range(0));
    const auto height = static_cast<int32_t>(state.range(1));
    if (folder.empty() || !driver.DriverConnect(0) ||
        !driver.SetVideoFormat(MakeVideoFormat(width, height, 24)) || !driver.GrabFrame()) {
        state.SkipWithError("no frame");
        return;
    }
    const std::string path = folder + "/frame.DIB";
    for (auto _ : state) {
        if (!driver.FileSaveDib(path)) {
            state.SkipWithError(driver.LastError().c_str());
            break;
        }
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

// Preview frames handed on per second, the device making them as fast as it can, the preview at
// its fastest rate; each iteration is one frame taken.
void BM_PreviewUnpaced(benchmark::State& state) {
    DriverEntry pattern = TestPatternDriver();
    pattern.source = MakeElementSource("videotestsrc", {{"is-live", "false"}});
    CGstCaptureDriver driver({pattern});
    std::mutex mutex;
    std::condition_variable arrived;
    uint64_t frames = 0;
    driver.SetFrameCallback([&](const PreviewFrameRef&) {
        std::lock_guard lock(mutex);
        ++frames;
        arrived.notify_all();
    });
    const auto width = static_cast<int32_t>(state.range(0));
    const auto height = static_cast<int32_t>(state.range(1));
    if (!driver.DriverConnect(0) || !driver.SetVideoFormat(MakeVideoFormat(width, height, 24)) ||
        !driver.SetPreviewRate(1) || !driver.SetPreview(true)) {
        state.SkipWithError(driver.LastError().c_str());
        return;
    }
    uint64_t seen = 0;
    for (auto _ : state) {
        std::unique_lock lock(mutex);
        if (!arrived.wait_for(lock, std::chrono::seconds(5), [&] { return frames > seen; })) {
            state.SkipWithError("no preview frame within 5 seconds");
            break;
        }
        seen = frames;
    }
    driver.SetPreview(false);
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_GrabAndSaveDibLive(benchmark::State& state) {
    GrabFrames(state, true, false);
}

void BM_GrabAndSaveDibUnpaced(benchmark::State& state) {
    GrabFrames(state, false, false);
}

void BM_GrabAndSaveDibUnpacedThroughTheDeviceThread(benchmark::State& state) {
    GrabFrames(state, false, true);
}

void BM_GrabUnpaced(benchmark::State& state) {
    GrabFrames(state, false, false, false);
}

BENCHMARK(BM_GrabAndSaveDibLive)->Args({640, 480})->Args({1920, 1080})->UseRealTime();
BENCHMARK(BM_GrabAndSaveDibUnpaced)->Args({640, 480})->Args({1920, 1080})->UseRealTime();
BENCHMARK(BM_GrabAndSaveDibUnpacedThroughTheDeviceThread)
    ->Args({640, 480})
    ->Args({1920, 1080})
    ->UseRealTime();
BENCHMARK(BM_GrabUnpaced)->Args({640, 480})->Args({1920, 1080})->UseRealTime();
BENCHMARK(BM_SaveDib)->Args({640, 480})->Args({1920, 1080})->UseRealTime();
BENCHMARK(BM_PreviewUnpaced)->Args({640, 480})->Args({1920, 1080})->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
