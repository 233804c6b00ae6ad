// Uploads to a local pyftpdlib server: 100 uploads of a 270 KB file over one login, beside 100
// runs of the curl tool (`curl -T`, one process and one login each) against the same server;
// and the peak memory of a 1 MB and a 100 MB upload.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <fstream>

#include "tests/ftp/FtpTestSession.h"

namespace {
// One iteration of either upload benchmark is this many files, so a login over the session is
// shared by 100 uploads, while the curl runs pay for a login with each file.
constexpr int kUploads = 100;
constexpr std::size_t kImageSize = 270 * 1024;

// What a benchmark needs before its timed loop: the running server and a folder holding the file
// to send. When Start returns false, strWhy holds the reason and strImage is still empty, so the
// caller has to stop there.
struct BenchServer {
    CFtpTestServer server;
    QTemporaryDir dir;
    std::string strImage;
    std::string strWhy;

    bool Start() {
        if (!server.Start(strWhy)) {
            return false;
        }
        strImage = dir.path().toStdString() + "/image.jpg";
        MakeFile(strImage, kImageSize);
        return true;
    }
};

void BM_UploadsOverOneLogin(benchmark::State& state) {
    BenchServer bench;
    if (!bench.Start()) {
        state.SkipWithError(bench.strWhy.c_str());
        return;
    }
    // The session is made once, outside the timing; the connection is made inside the loop, so an
    // iteration costs one login plus 100 uploads.
    CFtpSession session;
    for (auto _ : state) {
        CInternetError error;
        std::unique_ptr<CFtpConnection> connection = session.GetFtpConnection(
            bench.server.Address(), CFtpTestServer::kUser, CFtpTestServer::kPassword, error);
        // The connection doubles as the success flag: a failed login leaves it null and a failed
        // upload resets it, and either one ends this loop and is reported by the check after it.
        for (int i = 0; connection && i < kUploads; ++i) {
            // The result is not looked at, since on a fresh server there may be no cam.jpg to
            // remove; only the upload decides whether the run goes on.
            connection->Remove("cam.jpg", error);
            if (!UploadFile(*connection, bench.strImage, "cam.jpg", error)) {
                connection.reset();
            }
        }
        if (!connection) {
            state.SkipWithError(error.m_strDescription.c_str());
            return;
        }
    }
    // One iteration counts as 100 x 276,480 = 27,648,000 bytes.
    state.SetBytesProcessed(state.iterations() * kUploads * static_cast<int64_t>(kImageSize));
    state.counters["uploads"] = benchmark::Counter(
        static_cast<double>(state.iterations() * kUploads), benchmark::Counter::kIsRate);
}

void BM_CurlToolUploads(benchmark::State& state) {
    BenchServer bench;
    if (!bench.Start()) {
        state.SkipWithError(bench.strWhy.c_str());
        return;
    }
    // The account goes in a config file, not on the command line; active mode like the layer.
    const std::string config = bench.dir.path().toStdString() + "/curl.cfg";
    // The stream is a temporary, closed at the end of this statement, so the file is complete on
    // disk before the first curl process reads it.
    std::ofstream(config) << "user = \"" << CFtpTestServer::kUser << ":"
                          << CFtpTestServer::kPassword << "\"\n";
    // Built once, outside the timing. "-s -S" drops the progress meter but keeps error messages,
    // and "-P -" selects active mode with the address the control connection already uses.
    const std::vector<std::string> argv = {"/usr/bin/curl",
                                           "-s",
                                           "-S",
                                           "-P",
                                           "-",
                                           "-K",
                                           config,
                                           "-T",
                                           bench.strImage,
                                           "ftp://" + bench.server.Address() + "/cam.jpg"};
    for (auto _ : state) {
        for (int i = 0; i < kUploads; ++i) {
            // Run starts a new process each time and gets a limit of 30 seconds; the first result
            // other than 0 ends the whole benchmark.
            if (CTestProcess::Run(argv, std::chrono::seconds(30)) != 0) {
                state.SkipWithError("curl -T failed");
                return;
            }
        }
    }
    state.SetBytesProcessed(state.iterations() * kUploads * static_cast<int64_t>(kImageSize));
    state.counters["uploads"] = benchmark::Counter(
        static_cast<double>(state.iterations() * kUploads), benchmark::Counter::kIsRate);
}

// One upload of the given size in MB; the counter is the peak resident size it reached.
void BM_PeakMemory(benchmark::State& state) {
    BenchServer bench;
    if (!bench.Start()) {
        state.SkipWithError(bench.strWhy.c_str());
        return;
    }
    const std::string file = bench.dir.path().toStdString() + "/big.bin";
    // The shift turns MB into bytes: 1 becomes 1,048,576 and 100 becomes 104,857,600.
    MakeFile(file, static_cast<std::size_t>(state.range(0)) << 20);
    CFtpSession session;
    long peak = 0;
    for (auto _ : state) {
        CInternetError error;
        std::unique_ptr<CFtpConnection> connection = session.GetFtpConnection(
            bench.server.Address(), CFtpTestServer::kUser, CFtpTestServer::kPassword, error);
        // The reset comes after the file is made and the login is done, so their passing memory
        // use does not count towards the peak of the upload.
        ResetPeak();
        if (!connection || !UploadFile(*connection, file, "big.bin", error)) {
            state.SkipWithError(error.m_strDescription.c_str());
            return;
        }
        // Keeps the highest peak of the iterations, not the last one.
        peak = std::max(peak, PeakResidentKb());
    }
    state.counters["peak_KiB"] = static_cast<double>(peak);
}
}  // namespace

// Wall time is used because much of an upload is spent waiting for the server or for curl, which
// the CPU time of this process would not show.
BENCHMARK(BM_UploadsOverOneLogin)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_CurlToolUploads)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
// The two sizes are meant to be read side by side: if the peak grows with the file, the upload is
// holding the file in memory. The time matters less here, so three iterations are enough.
BENCHMARK(BM_PeakMemory)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
