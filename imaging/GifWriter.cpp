// GIF89a files of indexed images: one image with a global colour table, coded by our own LZW
// encoder, and a comment naming the maker.
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "imaging/DibCodec.h"
#include "imaging/DibRows.h"
#include "imaging/LargePages.h"
#include "imaging/LzwEncoder.h"

namespace {
constexpr char kComment[] = "This GIF file was created by a Brenlo app.";

void PutU16(std::vector<uint8_t>& out, int value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void PutComment(std::vector<uint8_t>& out) {
    out.push_back(0x21);
    out.push_back(0xFE);
    const std::size_t length = sizeof kComment - 1;
    for (std::size_t done = 0; done < length;) {
        const std::size_t n = length - done < 256 ? length - done : 255;
        out.push_back(static_cast<uint8_t>(n));
        out.insert(out.end(), kComment + done, kComment + done + n);
        done += n;
    }
    out.push_back(0x00);
}

// The whole file for an image of 1, 2, 4 or 8 bits; false (with the codec error) for anything
// a GIF file cannot hold, or when memory runs out.
bool BuildGif(CDibCodec& codec, const DibBlock& block, std::vector<uint8_t>& out) {
    if (block.empty()) {
        codec.m_nError = kDibErrNoBlock;
        return false;
    }
    DibLayout layout;
    if (!GetDibLayout(block, layout) || layout.header.bitCount > 8 || layout.header.width < 1 ||
        layout.header.width > 0xFFFF || layout.header.height < 1 || layout.header.height > 0xFFFF) {
        codec.m_nError = kDibErrNoAccess;
        return false;
    }
    const int bits = layout.header.bitCount;
    const int width = layout.header.width;
    const int height = layout.header.height;
    CLzwEncoder encoder;
    // The coder reads the values again when it must code them a second time: one row each
    // for the whole picture when the rows are not bytes already.
    const std::size_t unpacked = bits == 8 ? 0 : static_cast<std::size_t>(width) * height;
    std::unique_ptr<uint8_t[]> values(new (std::nothrow) uint8_t[unpacked]);
    if (!encoder.Allocate() || !values) {
        codec.m_nError = kDibErrNoPixelMemory;
        return false;
    }

    // Room for the codes of even a picture of noise (about 1.5 bytes a pixel), so the bytes are
    // written once and never moved while the vector grows.
    ReserveInLargePages(out, static_cast<std::size_t>(width) * height * 3 / 2 + 4096, false);
    static const uint8_t kSignature[] = {'G', 'I', 'F', '8', '9', 'a'};
    out.insert(out.end(), kSignature, kSignature + sizeof kSignature);
    PutU16(out, width);
    PutU16(out, height);
    out.push_back(static_cast<uint8_t>(0x80 | ((bits - 1) << 4) | (bits - 1)));
    out.push_back(0);  // background colour
    out.push_back(0);  // pixel shape: not given
    uint8_t triples[kTripleBytes];
    codec.GetColorTriples(block, triples);
    out.insert(out.end(), triples, triples + 3 * (1 << bits));

    out.push_back(0x2C);
    PutU16(out, 0);
    PutU16(out, 0);
    PutU16(out, width);
    PutU16(out, height);
    out.push_back(static_cast<uint8_t>(bits - 1));

    const int minCodeSize = bits == 1 ? 2 : bits;
    out.push_back(static_cast<uint8_t>(minCodeSize));
    encoder.Begin(minCodeSize, out);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = block.data() + DibTopRowOffset(layout, static_cast<uint32_t>(y));
        if (bits == 8) {
            encoder.Add(row, width);
            continue;
        }
        uint8_t* rowValues = values.get() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            rowValues[x] = static_cast<uint8_t>(DibPixelIndex(row, x, bits));
        }
        encoder.Add(rowValues, width);
    }
    encoder.Finish();
    out.push_back(0x00);

    PutComment(out);
    out.push_back(0x3B);
    return true;
}
}  // namespace

bool CDibCodec::WriteGifStream(std::FILE* file, const DibBlock& block) {
    std::vector<uint8_t> bytes;
    try {
        if (!BuildGif(*this, block, bytes)) {
            return false;
        }
    } catch (const std::bad_alloc&) {
        m_nError = kDibErrNoPixelMemory;
        return false;
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        m_nError = kDibErrCreateWrite;
        return false;
    }
    return true;
}
