// Capture, annotate and JPEG at a sustained rate: the capture-and-save pipeline with a caption
// and a time stamp on unpaced test-pattern frames, against GStreamer's own videotestsrc !
// textoverlay ! clockoverlay ! jpegenc pipeline run in the same process. Frames per second of
// each are the "frames/s" counters. The overlay elements come with gstreamer1.0-x.
#include <benchmark/benchmark.h>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <unistd.h>

#include <QGuiApplication>
#include <filesystem>
#include <string>

#include "annotation/Annotation.h"
#include "app/send/CaptureAndSave.h"
#include "app/send/CaptureAnnotations.h"
#include "capture/CaptureServices.h"
#include "capture/GstCaptureDriver.h"
#include "capture/GstRuntime.h"
#include "config/Transfer.h"
#include "framework/LogWriter.h"
#include "framework/Prompt.h"
#include "framework/StatusText.h"

namespace {
// One object fills the three roles the pipeline wants for log, status text and prompts. Prompts
// are answered at once by SafeAnswer, so no box can hold up a timed run.
class CQuiet : public ILogWriter, public IStatusText, public IPrompt {
public:
    void WriteLog(const std::string&) override {}
    void SetStatusText(const std::string&) override {}
    MsgResult Show(const PromptRequest& request) override { return SafeAnswer(request.buttons); }
};

// In memory where the system has such a folder: the peer writes no file either, so a disk's
// flush would only measure the disk.
std::string MakeTempFolder() {
    // With an error code, is_directory answers false for a missing folder instead of throwing, and
    // the system's temporary folder is used.
    std::error_code ec;
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path parent =
        std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
    std::string pattern = (parent / "snapbench-XXXXXX").string();
    return ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

// A rate is the count divided by the elapsed time: 300 iterations in 3 seconds show as 100. Both
// benchmarks here run on real time, so that is wall time.
void SetRate(benchmark::State& state) {
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// One iteration is one whole CaptureAndSave call on an already connected driver; connecting and
// setting up the annotation stay outside the timing.
void BM_CaptureAnnotateJpeg(benchmark::State& state) {
    const std::string folder = MakeTempFolder();
    DriverEntry pattern = TestPatternDriver();
    // A source that is not live does not wait for the clock between frames, so the frame rate of
    // the pattern does not limit the result.
    pattern.source = MakeElementSource("videotestsrc", {{"is-live", "false"}});
    CGstCaptureDriver driver({pattern});
    const FrameSize size{static_cast<int32_t>(state.range(0)),
                         static_cast<int32_t>(state.range(1))};
    if (folder.empty() || !driver.DriverConnect(0, size)) {
        state.SkipWithError(("no frames: " + driver.LastError()).c_str());
        return;
    }
    AnnotationList annotations;
    annotations.push_back(std::make_unique<CAnnotation>());
    // The same text as m_strAnnotation below, by which the transfer names its annotation; change
    // both together.
    annotations.back()->m_strName = "Bench";
    annotations.back()->m_strCaption = "x";
    annotations.back()->m_nStampFormat = 9;
    CTransfer transfer;
    transfer.m_bSaveLocally = true;
    transfer.m_strLocalDir = folder;
    // The name is fixed, so each pass writes over the last frame and the folder, which may be in
    // memory, does not grow with the number of iterations.
    transfer.m_strLocalFile = "frame.jpg";
    transfer.m_bAnnotate = true;
    transfer.m_strAnnotation = "Bench";
    CQuiet quiet;
    CFixedTransferInUse inUse(transfer);
    CCaptureAnnotations drawn(annotations, quiet);
    // Declared after the objects it is given, so it is destroyed before them.
    CCaptureAndSave pipeline({driver, inUse, quiet, quiet, quiet, drawn}, folder);
    for (auto _ : state) {
        if (!pipeline.CaptureAndSave(transfer)) {
            state.SkipWithError(pipeline.LastFailure().c_str());
            break;
        }
    }
    SetRate(state);
    driver.DriverDisconnect();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

// The elements work on GStreamer's own streaming thread while the loop pulls finished JPEG samples
// from the sink, one sample per iteration.
void BM_GstOverlayJpeg(benchmark::State& state) {
    std::string error;
    if (!InitGStreamer(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The caps after the source fix the frame size to the one the other benchmark uses. With
    // sync=false the sink hands samples on at once instead of holding each until its timestamp is
    // due.
    const std::string description =
        "videotestsrc is-live=false ! video/x-raw,width=" + std::to_string(state.range(0)) +
        ",height=" + std::to_string(state.range(1)) +
        " ! textoverlay text=x ! clockoverlay ! jpegenc quality=75 ! appsink name=out sync=false";
    GError* err = nullptr;
    GstElement* pipeline = gst_parse_launch(description.c_str(), &err);
    // gst_parse_launch can return a pipeline and set an error as well, so both are checked and
    // each is released if present. The message belongs to err and has to be read before
    // g_clear_error frees it.
    if (pipeline == nullptr || err != nullptr) {
        state.SkipWithError(err != nullptr ? err->message : "no pipeline (gstreamer1.0-x?)");
        g_clear_error(&err);
        if (pipeline != nullptr) {
            gst_object_unref(pipeline);
        }
        return;
    }
    // This returns a reference of its own, which is given back at the end apart from the
    // pipeline's.
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    for (auto _ : state) {
        // Blocks until a sample is ready, so the first pass also waits for the pipeline to start.
        // Null means end of stream or a stopped pipeline; otherwise the sample is owned here and
        // must be released on each pass, or memory would grow with the run.
        GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sink));
        if (sample == nullptr) {
            state.SkipWithError("the pipeline stopped");
            break;
        }
        gst_sample_unref(sample);
    }
    SetRate(state);
    // The pipeline must be in the NULL state before its last reference goes: this stops the
    // streaming thread and lets the elements free their resources.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
}

// Real time is needed for a fair comparison, as the CPU time of the benchmark's thread would leave
// out work done on GStreamer's threads. Both sides use the same sizes and the same minimum of 3
// seconds.
BENCHMARK(BM_CaptureAnnotateJpeg)->Args({640, 480})->Args({1920, 1080})->UseRealTime()->MinTime(3);
BENCHMARK(BM_GstOverlayJpeg)->Args({640, 480})->Args({1920, 1080})->UseRealTime()->MinTime(3);
}  // namespace

int main(int argc, char** argv) {
    // Text needs a QGuiApplication; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // Set only when the caller has not chosen a platform, and before the application object is
        // made, because its constructor reads the variable.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Lives until main returns, so it is there for each benchmark that draws text; this is why
    // main is written out instead of using BENCHMARK_MAIN.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
