#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#include "imaging/LzwDecoder.h"
#include "imaging/LzwEncoder.h"
#include "tests/imaging/GifTestCodes.h"

namespace {

using gif_codes::Bytes;
using gif_codes::Joined;

std::vector<int> Codes(int minCodeSize, const Bytes& blocks) {
    return gif_codes::ReadCodes(minCodeSize, blocks);
}

Bytes Encode(int minCodeSize, const Bytes& values) {
    CLzwEncoder encoder;
    EXPECT_TRUE(encoder.Allocate());
    Bytes out;
    encoder.Begin(minCodeSize, out);
    encoder.Add(values.data(), values.size());
    encoder.Finish();
    return out;
}

// Sub-blocks as the encoder writes them (count byte, bytes), up to a 0x00 count or the end.
class CBlockSource : public CLzwDecoder::ISource {
public:
    explicit CBlockSource(Bytes blocks) : m_blocks(std::move(blocks)) {}
    int NextByte() override {
        if (m_nLeft == 0) {
            if (m_nPos >= m_blocks.size() || m_blocks[m_nPos] == 0) {
                return -1;
            }
            m_nLeft = m_blocks[m_nPos++];
        }
        if (m_nPos >= m_blocks.size()) {
            return -1;
        }
        --m_nLeft;
        return m_blocks[m_nPos++];
    }

private:
    Bytes m_blocks;
    std::size_t m_nPos = 0;
    int m_nLeft = 0;
};

class CCollect : public CLzwDecoder::ISink {
public:
    void Put(const uint8_t* values, std::size_t count) override {
        m_values.insert(m_values.end(), values, values + count);
    }
    Bytes m_values;
};

int Decode(int minCodeSize, const Bytes& blocks, Bytes& values) {
    CBlockSource source(blocks);
    CCollect sink;
    const int result = CLzwDecoder::Decode(minCodeSize, source, sink);
    values = sink.m_values;
    return result;
}

// Values in which no two neighbours repeat an earlier pair (0 1 0 2 ... 0 255 1 2 1 3 ...):
// every string the encoder meets is new, so every code is a single value.
Bytes DistinctPairs(std::size_t count) {
    Bytes values;
    for (int a = 0; values.size() < count; ++a) {
        for (int b = a + 1; b < 256 && values.size() < count; ++b) {
            values.push_back(static_cast<uint8_t>(a));
            values.push_back(static_cast<uint8_t>(b));
        }
    }
    values.resize(count);
    return values;
}

// Values whose every pair of neighbours is a new string (so that each defines a code), chosen
// so that the strings take every slot that the string "1 0" may be filed in: the coder's table
// is 5003 slots probed from (value * 32 XOR prefix) at squares, which reach just half of them.
// Then "1 0", which finds no slot, and "77 1 0", which meets it again.
Bytes ValuesThatFillTheProbesOfOneString() {
    constexpr int kSlots = 5003;
    auto home = [](int prefix, int value) {
        const int h = (value << 5) ^ prefix;
        return h >= kSlots ? h - kSlots : h;
    };
    std::vector<bool> probed(kSlots), taken(kSlots), used(256 * 256);
    for (long j = 0; j < kSlots; ++j) {
        probed[(home(1, 0) + j * j) % kSlots] = true;
    }
    int left = static_cast<int>(std::count(probed.begin(), probed.end(), true));
    used[1 * 256 + 0] = true;
    auto hasProbedPair = [&](int a) {
        for (int b = 0; b < 256; ++b) {
            if (!used[a * 256 + b] && !taken[home(a, b)] && probed[home(a, b)]) {
                return b;
            }
        }
        return -1;
    };
    Bytes values{0};
    auto step = [&](int b) {
        const int a = values.back();
        used[a * 256 + b] = true;
        taken[home(a, b)] = true;
        left -= probed[home(a, b)] ? 1 : 0;
        values.push_back(static_cast<uint8_t>(b));
    };
    // Each new string lands in its own free home slot: a probed one where the current value
    // has one, else a way through unprobed free slots to a value that has.
    while (left > 0) {
        const int b = hasProbedPair(values.back());
        if (b >= 0) {
            step(b);
            continue;
        }
        std::vector<int> from(256, -1);
        std::vector<int> queue{values.back()};
        from[values.back()] = values.back();
        int goal = -1;
        for (std::size_t q = 0; q < queue.size() && goal < 0; ++q) {
            const int a = queue[q];
            for (int c = 0; c < 256 && goal < 0; ++c) {
                if (from[c] < 0 && !used[a * 256 + c] && !taken[home(a, c)] &&
                    !probed[home(a, c)]) {
                    from[c] = a;
                    queue.push_back(c);
                    goal = hasProbedPair(c) >= 0 ? c : -1;
                }
            }
        }
        if (goal < 0) {
            ADD_FAILURE() << left << " slots left untaken";
            return values;
        }
        std::vector<int> path;
        for (int c = goal; c != values.back(); c = from[c]) {
            path.push_back(c);
        }
        for (auto c = path.rbegin(); c != path.rend(); ++c) {
            step(*c);
        }
    }
    EXPECT_LT(values.size(), 3800u) << "all in one table";
    values.insert(values.end(), {1, 0, 77, 1, 0});
    return values;
}

}  // namespace

TEST(GifLzwTest, GoldenStreamGrowsTheCodeSizeAndWidensTheEndCode) {
    // Ten new pairs: codes 6 to 15 are assigned, the fourth code is the first of 4 bits, and
    // the decoder reads the end code at 5 bits after the last value.
    const Bytes values{0, 1, 2, 3, 0, 2, 1, 3, 1, 0, 3};
    const Bytes stream = Encode(2, values);
    EXPECT_EQ(stream, (Bytes{0x07, 0x44, 0x34, 0x20, 0x31, 0x01, 0x53, 0x00}));
    EXPECT_EQ(Codes(2, stream), (std::vector<int>{4, 0, 1, 2, 3, 0, 2, 1, 3, 1, 0, 3, 5}));

    Bytes decoded;
    EXPECT_EQ(Decode(2, stream, decoded), CLzwDecoder::kOk);
    EXPECT_EQ(decoded, values);
}

TEST(GifLzwTest, GoldenStreamOfARepeatedValue) {
    // 0, then the string 00 (code 6), then 0: the clear code and four codes of 3 bits.
    const Bytes stream = Encode(2, Bytes{0, 0, 0, 0});
    EXPECT_EQ(stream, (Bytes{0x02, 0x84, 0x51}));
    EXPECT_EQ(Codes(2, stream), (std::vector<int>{4, 0, 6, 0, 5}));
}

TEST(GifLzwTest, ClearCodeFollowsTheStringAfterCode4095) {
    const Bytes values = DistinctPairs(4000);
    const Bytes stream = Encode(8, values);
    const std::vector<int> codes = Codes(8, stream);

    // 256 + 2 .. 4095 are the 3838 strings the first 3838 codes define; the 3839th code is
    // written at 12 bits and followed by the clear code, after which codes are 9 bits again.
    std::vector<int> expected{256};
    expected.insert(expected.end(), values.begin(), values.begin() + 3839);
    expected.push_back(256);
    expected.insert(expected.end(), values.begin() + 3839, values.end());
    expected.push_back(257);
    EXPECT_EQ(codes, expected);

    const std::size_t bits =
        9 + 255 * 9 + 512 * 10 + 1024 * 11 + 2048 * 12 + 12 + (4000 - 3839) * 9 + 9;
    EXPECT_EQ(Joined(stream).size(), (bits + 7) / 8);

    Bytes decoded;
    EXPECT_EQ(Decode(8, stream, decoded), CLzwDecoder::kOk);
    EXPECT_EQ(decoded, values);
}

TEST(GifLzwTest, SubBlocksHold251Or252BytesButTheLast) {
    Bytes values(20000);
    uint32_t seed = 1;
    for (auto& v : values) {
        seed = seed * 1103515245u + 12345u;
        v = static_cast<uint8_t>((seed >> 16) & 0x0F);
    }
    const Bytes stream = Encode(4, values);
    std::size_t i = 0;
    int blocks = 0;
    while (i + 1 + stream[i] < stream.size()) {
        EXPECT_TRUE(stream[i] == 251 || stream[i] == 252) << "block " << blocks;
        i += 1 + stream[i];
        ++blocks;
    }
    EXPECT_EQ(i + 1 + stream[i], stream.size());
    EXPECT_GT(blocks, 10);

    Bytes decoded;
    EXPECT_EQ(Decode(4, stream, decoded), CLzwDecoder::kOk);
    EXPECT_EQ(decoded, values);
}

TEST(GifLzwTest, RoundTripsAtEveryMinimumCodeSize) {
    for (int m = 2; m <= 8; ++m) {
        for (std::size_t n : {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{50000}}) {
            Bytes values(n);
            uint32_t seed = 12345u + m;
            for (auto& v : values) {
                seed = seed * 1103515245u + 12345u;
                // Runs and noise, so that both long strings and table resets occur.
                v = static_cast<uint8_t>(((seed >> 16) % 5 == 0 ? seed >> 8 : v) & ((1 << m) - 1));
            }
            Bytes decoded;
            EXPECT_EQ(Decode(m, Encode(m, values), decoded), CLzwDecoder::kOk) << m << " " << n;
            EXPECT_EQ(decoded, values) << m << " " << n;
        }
    }
}

TEST(GifLzwTest, DamagedStreamsKeepWhatWasDecoded) {
    Bytes values(3000);
    std::iota(values.begin(), values.end(), 0);
    for (auto& v : values) {
        v &= 0x0F;
    }
    const Bytes stream = Encode(4, values);

    Bytes decoded;
    // Cut inside the data: no end code, part of the values.
    Bytes cut(stream.begin(), stream.begin() + 200);
    cut[0] = 199;
    EXPECT_EQ(Decode(4, cut, decoded), CLzwDecoder::kDamaged);
    EXPECT_GT(decoded.size(), 100u);
    EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), values.begin()));

    struct Case {
        const char* name;
        int minCodeSize;
        Bytes blocks;
    };
    const Case cases[] = {
        {"code size 1", 1, {0x01, 0x00}},
        {"code size 9", 9, {0x01, 0x00}},
        {"no data", 2, {}},
        // Clear, then code 7 while 6 is the next code.
        {"code beyond the table", 2, {0x01, 0x3C}},
        // Clear, then 6: the next code with no previous string.
        {"next code first", 2, {0x01, 0x34}},
        // A count byte promising more bytes than there are.
        {"short block", 2, {0x09}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decode(c.minCodeSize, c.blocks, decoded), CLzwDecoder::kDamaged) << c.name;
        EXPECT_TRUE(decoded.empty()) << c.name;
    }
}

// Long streams at every minimum code size, byte for byte as this coder has always written them:
// runs, noise and repeats, so that strings are found after long probe chains, tables fill and
// reset, and sub-blocks break at every code width.
TEST(GifLzwTest, LongStreamsKeepTheirBytes) {
    const uint64_t digests[] = {3766694828463281994u,  8771072855061824253u,  9096013763996086890u,
                                13311781453992599965u, 15310470030325789503u, 7286109011588535672u,
                                5051924180877335657u};
    for (int m = 2; m <= 8; ++m) {
        Bytes values(400000);
        uint32_t seed = 7u * m;
        for (std::size_t i = 0; i < values.size(); ++i) {
            seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
            const std::size_t phase = i / 25000 % 4;
            uint8_t v = static_cast<uint8_t>(seed >> 9);
            if (phase == 1 && i > 0 && seed % 7 != 0) {
                v = values[i - 1];  // runs
            } else if (phase == 2 && i >= 300) {
                v = values[i - 300 + seed % 3];  // repeats of what came a row before
            } else if (phase == 3) {
                v = static_cast<uint8_t>((i / 3 + (seed & 3)) % 40);  // a ramp with noise
            }
            values[i] = static_cast<uint8_t>(v & ((1 << m) - 1));
        }
        const Bytes stream = Encode(m, values);
        uint64_t h = 14695981039346656037ull;
        for (uint8_t b : stream) {
            h = (h ^ b) * 1099511628211ull;
        }
        EXPECT_EQ(h, digests[m - 2])
            << "minimum code size " << m << ", " << stream.size() << " bytes";
        Bytes decoded;
        EXPECT_EQ(Decode(m, stream, decoded), CLzwDecoder::kOk) << m;
        EXPECT_EQ(decoded, values) << m;
    }
}

// A string for which one round of probes finds no free slot still takes a code, but is never
// matched: meeting it again writes its values one by one, as the streams always had it.
TEST(GifLzwTest, AStringWithoutASlotIsNeverMatched) {
    const Bytes values = ValuesThatFillTheProbesOfOneString();
    const Bytes stream = Encode(8, values);
    const std::vector<int> codes = Codes(8, stream);
    ASSERT_GE(codes.size(), 4u);
    EXPECT_EQ(std::vector<int>(codes.end() - 3, codes.end()), (std::vector<int>{1, 0, 257}));
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 256), 1) << "no table reset";
    uint64_t h = 14695981039346656037ull;
    for (uint8_t b : stream) {
        h = (h ^ b) * 1099511628211ull;
    }
    EXPECT_EQ(h, 13838116088859556540u);
    Bytes decoded;
    EXPECT_EQ(Decode(8, stream, decoded), CLzwDecoder::kOk);
    EXPECT_EQ(decoded, values);
}
