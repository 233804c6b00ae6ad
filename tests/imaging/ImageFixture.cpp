/*
 * Test pictures are built as bottom-up DIB blocks in memory and brought, like the output of
 * outside tools, to one common form: red, green, blue bytes with the top row first and no row
 * padding. TopDownRgb makes that form from a loaded picture and ReadPnmAsRgb from a tool's file,
 * so a test can compare the two vectors directly. WritePpm goes the other way and hands a picture
 * to a tool as a file. The folder object must outlive the paths it gives out, because
 * QTemporaryDir removes the folder when it is destroyed.
 */
#include "tests/imaging/ImageFixture.h"

#include <QDir>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "imaging/DibRows.h"

std::string CImageDir::Path(const std::string& name) const {
    return m_dir.filePath(QString::fromStdString(name)).toStdString();
}

// Hidden is asked for as well, so a leftover whose name starts with a dot is counted too;
// subfolders are not listed.
std::vector<std::string> CImageDir::Names() const {
    std::vector<std::string> names;
    for (const QString& n : QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden)) {
        names.push_back(n.toStdString());
    }
    return names;
}

DibBlock TestPicture(int width, int height, int bitCount) {
    uint8_t triples[kTripleBytes];
    for (int i = 0; i < 256; ++i) {
        // 37 is odd, so i * 37 + 11 takes 256 different values modulo 256 and no two entries can
        // be equal.
        triples[3 * i] = static_cast<uint8_t>(i * 37 + 11);
        triples[3 * i + 1] = static_cast<uint8_t>(255 - i);
        triples[3 * i + 2] = static_cast<uint8_t>(i * 91 + 5);
    }
    CDibCodec codec;
    DibBlock block = codec.CreateDib(width, height, bitCount <= 8 ? triples : nullptr, bitCount);
    DibLayout layout;
    GetDibLayout(block, layout);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = block.data() + layout.bitsOffset + std::size_t{layout.rowBytes} * y;
        for (int x = 0; x < width; ++x) {
            if (bitCount == 24) {
                row[3 * x] = static_cast<uint8_t>(x * 255 / width);
                row[3 * x + 1] = static_cast<uint8_t>(y * 255 / height);
                row[3 * x + 2] = static_cast<uint8_t>((x * 7 + y * 13) & 0xFF);
                continue;
            }
            // The mask keeps the index inside the table: with 4 bits, x = 1 and y = 2 give 3 + 10
            // + 2 = 15, the last entry.
            const unsigned index = (x * 3 + y * 5 + x * y) & ((1u << bitCount) - 1);
            const int perByte = 8 / bitCount;
            // The leftmost pixel sits in the highest bits: with 4 bits, x = 0 shifts by 4 and x =
            // 1 by 0. The pixels of a byte are ORed together, which needs the byte to start at
            // zero.
            const int shift = (perByte - 1 - x % perByte) * bitCount;
            row[x / perByte] |= static_cast<uint8_t>(index << shift);
        }
    }
    return block;
}

std::vector<uint8_t> TopDownRgb(const CDibBMP& dib) {
    std::vector<uint8_t> rgb(std::size_t{3} * dib.m_nWidth * dib.m_nHeight);
    std::vector<uint8_t> bgr(std::size_t{3} * dib.m_nWidth);
    // The table length comes from the gap between table and pixels at four bytes an entry, so 1024
    // bytes mean 256 entries.
    const int entries = dib.m_nBitCount <= 8 ? (dib.m_pBits - dib.m_pColorTable) / 4 : 0;
    for (int y = 0; y < dib.m_nHeight; ++y) {
        const uint8_t* src = dib.m_pBits + std::size_t(dib.m_nRowBytes) * (dib.m_nHeight - 1 - y);
        if (dib.m_nBitCount == 24) {
            bgr.assign(src, src + bgr.size());
        } else {
            ExpandDibRow(src, dib.m_nWidth, dib.m_nBitCount, dib.m_pColorTable, entries,
                         bgr.data());
        }
        uint8_t* dst = rgb.data() + std::size_t{3} * dib.m_nWidth * y;
        for (int x = 0; x < dib.m_nWidth; ++x) {
            dst[3 * x] = bgr[3 * x + 2];
            dst[3 * x + 1] = bgr[3 * x + 1];
            dst[3 * x + 2] = bgr[3 * x];
        }
    }
    return rgb;
}

bool RunTool(const std::string& command) {
    const std::string line = "timeout 60 " + command + " > /dev/null 2>&1";
    return std::system(line.c_str()) == 0;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    // A file that cannot be opened reads as an empty vector, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

void WritePpm(const std::string& path, const CDibBMP& dib) {
    const std::string head =
        "P6\n" + std::to_string(dib.m_nWidth) + " " + std::to_string(dib.m_nHeight) + "\n255\n";
    std::vector<uint8_t> bytes(head.begin(), head.end());
    const std::vector<uint8_t> rgb = TopDownRgb(dib);
    bytes.insert(bytes.end(), rgb.begin(), rgb.end());
    WriteBytes(path, bytes);
}

std::vector<uint8_t> ReadPnmAsRgb(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadBytes(path);
    // Magic, width, height, maximum, each followed by one white-space byte.
    std::size_t pos = 0;
    std::string fields[4];
    for (std::string& field : fields) {
        while (pos < bytes.size() && std::isspace(bytes[pos])) {
            ++pos;
        }
        while (pos < bytes.size() && !std::isspace(bytes[pos])) {
            field += static_cast<char>(bytes[pos++]);
        }
    }
    // Just one byte is skipped here, since a first pixel of value 10 or 32 would also pass for
    // white space. After a header that is cut short, this step moves pos past the end, which the
    // next test catches.
    ++pos;
    if ((fields[0] != "P6" && fields[0] != "P5") || fields[3] != "255" || pos > bytes.size()) {
        return {};
    }
    std::vector<uint8_t> rgb;
    for (std::size_t i = pos; i < bytes.size(); ++i) {
        rgb.insert(rgb.end(), fields[0] == "P6" ? 1 : 3, bytes[i]);
    }
    return rgb;
}
