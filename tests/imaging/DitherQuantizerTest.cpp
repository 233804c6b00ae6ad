#include "imaging/DitherQuantizer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct Rgb {
    int red, green, blue;
};

// A 24-bit packed pixel area: `rows` in memory order, each padded to 4 bytes.
std::vector<uint8_t> Pixels(const std::vector<std::vector<Rgb>>& rows) {
    const std::size_t rowBytes = (rows[0].size() * 3 + 3) & ~std::size_t{3};
    std::vector<uint8_t> bits(rowBytes * rows.size());
    for (std::size_t y = 0; y < rows.size(); ++y) {
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            bits[y * rowBytes + 3 * x] = static_cast<uint8_t>(rows[y][x].blue);
            bits[y * rowBytes + 3 * x + 1] = static_cast<uint8_t>(rows[y][x].green);
            bits[y * rowBytes + 3 * x + 2] = static_cast<uint8_t>(rows[y][x].red);
        }
    }
    return bits;
}

// The index rows, padding included.
std::vector<std::vector<int>> Quantize(const std::vector<std::vector<Rgb>>& rows) {
    const std::vector<uint8_t> bits = Pixels(rows);
    CDitherQuantizer q(static_cast<uint16_t>(rows[0].size()), static_cast<uint16_t>(rows.size()),
                       bits.data());
    EXPECT_TRUE(q.Run());
    std::vector<std::vector<int>> out;
    for (std::size_t y = 0; y < rows.size(); ++y) {
        const uint8_t* row = q.Output() + y * q.OutputRowBytes();
        out.emplace_back(row, row + q.OutputRowBytes());
    }
    return out;
}

Rgb PaletteColour(int index) {
    const uint8_t* p = CDitherQuantizer::Palette() + 3 * index;
    return {p[0], p[1], p[2]};
}

}  // namespace

TEST(DitherQuantizerTest, PaletteIsTheFixedRamp) {
    const int levels[] = {0, 36, 73, 109, 146, 182, 219, 255};
    for (int i = 0; i < 256; ++i) {
        const Rgb c = PaletteColour(i);
        EXPECT_EQ(c.red, levels[i / 32]) << i;
        EXPECT_EQ(c.green, levels[(i / 4) % 8]) << i;
        EXPECT_EQ(c.blue, (i % 4) * 85) << i;
    }
}

TEST(DitherQuantizerTest, SinglePixelIndices) {
    struct Case {
        Rgb colour;
        int index;
    };
    const Case cases[] = {
        {{255, 255, 255}, 255},
        {{0, 0, 0}, 0},
        {{0, 0, 128}, 1},  // 128 mod 85 = 43 is not
                           // more than 43
        {{0, 0, 129}, 2},
        {{200, 0, 0}, 192},
        {{31, 255, 0}, 28},
        {{32, 31, 42}, 32},
        {{0, 0, 43}, 0},
        {{0, 0, 44}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Quantize({{c.colour}})[0][0], c.index)
            << c.colour.red << "," << c.colour.green << "," << c.colour.blue;
    }
}

TEST(DitherQuantizerTest, ErrorsGoTwoQuartersRightAndOneQuarterDown) {
    // The neighbours of the first pixel sit next to a level boundary, so the exact error
    // passed on shows in their index. Red 200 maps to 219 and passes (200 - 219) >> 2 = -5:
    // -10 to the right, -5 below.
    struct Case {
        Rgb first, right, below;
        int firstIndex, rightIndex, belowIndex;
    };
    const Case cases[] = {
        {{200, 0, 0}, {202, 0, 0}, {197, 0, 0}, 192, 192, 192},
        {{200, 0, 0}, {201, 0, 0}, {196, 0, 0}, 192, 160, 160},
        // 120 maps to 109: +2, so +4 right and +2 below.
        {{120, 0, 0}, {124, 0, 0}, {126, 0, 0}, 96, 128, 128},
        {{120, 0, 0}, {123, 0, 0}, {125, 0, 0}, 96, 96, 96},
        // Green 200 passes -5 like red; blue 128 maps to 85 and passes +10.
        {{0, 200, 128}, {0, 202, 109}, {0, 197, 119}, 25, 26, 26},
        {{0, 200, 128}, {0, 201, 108}, {0, 196, 118}, 25, 21, 21},
        // Sums beyond 0 and 255 are clamped, not wrapped.
        {{31, 0, 0}, {250, 0, 0}, {252, 0, 0}, 0, 224, 224},
        {{192, 0, 0}, {5, 0, 0}, {3, 0, 0}, 192, 0, 0},
    };
    for (const Case& c : cases) {
        const auto out = Quantize({{c.first, c.right}, {c.below, {0, 0, 0}}});
        EXPECT_EQ(out[0][0], c.firstIndex) << c.right.red << " " << c.right.green;
        EXPECT_EQ(out[0][1], c.rightIndex) << c.right.red << " " << c.right.green;
        EXPECT_EQ(out[1][0], c.belowIndex) << c.right.red << " " << c.right.green;
    }
}

TEST(DitherQuantizerTest, PaletteColoursKeepTheirIndexInEveryRow) {
    // Every palette colour maps to itself with no error, so any row mixed up or shifted while
    // the two row buffers turn over shows in the output. Widths that leave row padding too.
    for (int width : {1, 3, 16}) {
        for (int height : {1, 2, 3, 5, 16}) {
            std::vector<std::vector<Rgb>> rows(height, std::vector<Rgb>(width));
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    rows[y][x] = PaletteColour((y * 16 + x * 7) % 256);
                }
            }
            const auto out = Quantize(rows);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < static_cast<int>(out[y].size()); ++x) {
                    EXPECT_EQ(out[y][x], x < width ? (y * 16 + x * 7) % 256 : 0)
                        << width << "x" << height << " at " << x << "," << y;
                }
            }
        }
    }
}
