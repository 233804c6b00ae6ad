// Lines per second through the activity log: every line is an fstat and a writev on the open
// file, so this is what a busy continuous send pays per log line.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/ActivityLog.h"

namespace {

class CSilentPrompt : public IPrompt {
public:
    MsgResult Show(const PromptRequest&) override { return MsgResult::Ok; }
};

std::string MakeTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "logbench-XXXXXX").string();
    return ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

void BM_WriteLog(benchmark::State& state) {
    const std::string folder = MakeTempFolder();
    if (folder.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    COptions options;
    options.SetKeepLogFile(1);
    options.SetLogFileSize(3);
    CSilentPrompt prompt;
    CActivityLog log(
        options, [folder] { return folder; }, prompt);
    const std::string path = folder + "/" + CActivityLog::kStartName;
    if (!log.Create(path)) {
        state.SkipWithError("log file could not be created");
        return;
    }
    const std::string line(static_cast<size_t>(state.range(0)), 'x');

    int64_t sinceTrim = 0;
    for (auto _ : state) {
        log.WriteLog(line);
        // Keeps a long run from filling the temporary folder; the log appends, so this is safe.
        if (++sinceTrim == 100'000) {
            sinceTrim = 0;
            if (::truncate(path.c_str(), 0) != 0) {
                state.SkipWithError("the log could not be emptied");
                break;
            }
        }
    }
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);

    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

BENCHMARK(BM_WriteLog)->Arg(40)->Arg(300);

}  // namespace

BENCHMARK_MAIN();
