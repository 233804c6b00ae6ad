// Load and Save of each image format on a camera-like picture (smooth light, sensor noise, hard
// edges) at 640 x 480 and 1920 x 1080; saves include the temporary file and its rename.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "imaging/DibBMP.h"

namespace {
// Builds each pixel in layers: waves of light, dark panes, the disc, then noise. The noise starts
// from a fixed seed, so a given size gives the same picture in each run and for each format. The
// width must be at least 5 and the height at least 4, because the panes divide by width / 5 and
// height / 4.
DibBlock NaturalPicture(int width, int height) {
    CDibCodec codec;
    DibBlock block = codec.CreateDib(width, height, nullptr, 24);
    // Steps between rows use this value and not 3 * width, as DIB rows are padded to a multiple of
    // four bytes. At 640 pixels both are 1920.
    const uint32_t rowBytes = DibRowBytes(width, 24);
    // The generator needs a start value other than 0: from 0 the shifts and XORs give 0 for ever,
    // and the noise would be a constant -6.
    uint32_t noise = 2463534242u;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = block.data() + kDibHeaderSize + std::size_t{rowBytes} * y;
        const double v = static_cast<double>(y) / height;
        for (int x = 0; x < width; ++x) {
            const double u = static_cast<double>(x) / width;
            // Smooth light and colour over the frame.
            double r = 120 + 80 * std::sin(3.1 * u + 1.3 * v);
            double g = 110 + 70 * std::cos(2.3 * v - 1.7 * u);
            double b = 100 + 60 * std::sin(4.2 * u * v + 0.5);
            // Hard edges: a dark window frame and a bright disc.
            if ((x / (width / 5)) % 2 == 1 && (y / (height / 4)) % 2 == 0) {
                // At 640 x 480 a cell is 128 x 120 pixels, so the dark panes start at x 128 and
                // 384 and at y 0 and 240: four in all.
                r *= 0.35, g *= 0.4, b *= 0.5;
            }
            // Distances are in fractions of the frame, so the disc is stretched with it: at 640 x
            // 480 its centre is (448, 168) and it reaches about 90 pixels sideways and 68 up and
            // down.
            const double dx = u - 0.7, dy = v - 0.35;
            if (dx * dx + dy * dy < 0.02) {
                r = 240, g = 220, b = 90;
            }
            // Sensor noise of a few levels.
            noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
            // From -6 to 6, and the same for all three channels of a pixel, so the noise changes
            // brightness more than colour.
            const int n = static_cast<int>(noise % 13) - 6;
            auto clamp = [n](double c) {
                return static_cast<uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, c + n))));
            };
            // 24-bit DIB pixels are stored blue, green, red.
            row[3 * x] = clamp(b);
            row[3 * x + 1] = clamp(g);
            row[3 * x + 2] = clamp(r);
        }
    }
    return block;
}

// Removes the folder and its contents on whichever path a benchmark returns. An empty Path() means
// that no folder was made, and then the destructor removes nothing.
class CBenchFolder {
public:
    CBenchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "imagingbench-XXXXXX").string();
        // mkdtemp writes the final name over the X's in pattern, so pattern is the real path only
        // after this call succeeds.
        if (::mkdtemp(pattern.data()) != nullptr) {
            m_strPath = pattern;
        }
    }
    ~CBenchFolder() {
        if (!m_strPath.empty()) {
            std::filesystem::remove_all(m_strPath);
        }
    }
    const std::string& Path() const { return m_strPath; }

private:
    std::string m_strPath;
};

// The picture is made and set before the loop, so only Save is timed. Each pass writes to the same
// path, so from the second one on it replaces an existing file.
void BM_Save(benchmark::State& state, const char* extension) {
    CBenchFolder folder;
    CDibBMP dib;
    if (folder.Path().empty() || !dib.SetDib(NaturalPicture(static_cast<int>(state.range(0)),
                                                            static_cast<int>(state.range(1))))) {
        state.SkipWithError("no picture");
        return;
    }
    const std::string path = folder.Path() + "/image" + extension;
    for (auto _ : state) {
        if (!dib.Save(path)) {
            state.SkipWithError("save failed");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

// GIF reduces a 24-bit image in memory to 256 colours as it saves, so each run starts again from
// the 24-bit picture (copied outside the timing): quantizer and LZW coder both count.
void BM_SaveGif(benchmark::State& state) {
    CBenchFolder folder;
    const DibBlock picture =
        NaturalPicture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const std::string path = folder.Path() + "/image.gif";
    for (auto _ : state) {
        state.PauseTiming();
        CDibBMP dib;
        const bool ready = !folder.Path().empty() && dib.SetDib(picture);
        state.ResumeTiming();
        // The check runs after the timer has resumed, so Save is timed, and so is the destruction
        // of dib at the end of the pass.
        if (!ready || !dib.Save(path)) {
            state.SkipWithError("save failed");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

void BM_Load(benchmark::State& state, const char* extension) {
    CBenchFolder folder;
    CDibBMP dib;
    const std::string path = folder.Path() + "/image" + extension;
    // The folder test has to come first: without a folder, path would be "/image.jpg" in the root
    // directory, and the short circuit keeps Save from trying to write there.
    if (folder.Path().empty() ||
        !dib.SetDib(
            NaturalPicture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)))) ||
        !dib.Save(path)) {
        state.SkipWithError("no picture");
        return;
    }
    for (auto _ : state) {
        // A new object for each pass, so no pass can profit from what an earlier one loaded.
        CDibBMP loaded;
        if (!loaded.Load(path)) {
            state.SkipWithError("load failed");
            break;
        }
        // Marks the loaded bits as used, so the compiler cannot drop the work as having no effect.
        benchmark::DoNotOptimize(loaded.m_pBits);
    }
}

// The first number of each pair is read as the width through range(0), the second as the height
// through range(1).
void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({640, 480})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
}

// The middle argument only names the case in the results (BM_Save/jpg); the extension at the end
// of the path is what differs between the formats.
BENCHMARK_CAPTURE(BM_Save, jpg, ".jpg")->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Save, png, ".png")->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Save, bmp, ".bmp")->Apply(Sizes);
BENCHMARK(BM_SaveGif)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Load, jpg, ".jpg")->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Load, png, ".png")->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Load, bmp, ".bmp")->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Load, gif, ".gif")->Apply(Sizes);
}  // namespace

BENCHMARK_MAIN();
