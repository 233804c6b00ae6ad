// fuzz_seeds DIR: writes small images of 1, 4, 8 and 24 bits as BMP, DIB, GIF, JPEG and PNG files
// into DIR, plus a BMP with a 12-byte header, for the fuzz targets to start from.
#include <cstdio>
#include <string>

#include "imaging/DibBMP.h"

namespace {
void WriteCoreHeaderBmp(const std::string& path) {
    // 4 x 2 pixels of 8 bits with a 12-byte header and a 256-entry three-byte table.
    uint8_t bytes[14 + 12 + 768 + 8] = {'B', 'M'};
    PutLE32(bytes + 2, sizeof bytes);
    PutLE32(bytes + 10, 14 + 12 + 768);
    PutLE32(bytes + 14, 12);
    PutLE16(bytes + 18, 4);
    PutLE16(bytes + 20, 2);
    PutLE16(bytes + 22, 1);
    PutLE16(bytes + 24, 8);
    for (int i = 0; i < 768 + 8; ++i) {
        bytes[26 + i] = static_cast<uint8_t>(i * 7);
    }
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes, 1, sizeof bytes, f);
        std::fclose(f);
    }
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
        return 1;
    }
    const std::string dir = argv[1];
    int failures = 0;
    for (int bits : {1, 4, 8, 24}) {
        CDibBMP dib;
        uint8_t triples[kTripleBytes];
        for (int i = 0; i < 768; ++i) {
            triples[i] = static_cast<uint8_t>(i * 13);
        }
        DibBlock block = dib.m_pCodec->CreateDib(19, 7, triples, bits);
        for (std::size_t i = block.size() - 7 * ((19 * bits + 31) / 32 * 4); i < block.size();
             ++i) {
            block[i] = static_cast<uint8_t>(i * 31 + bits);
        }
        dib.SetDib(block);
        for (const char* ext : {"bmp", "dib", "png", "gif"}) {
            failures += !dib.Save(dir + "/seed" + std::to_string(bits) + "." + ext);
        }
    }
    for (int bits : {8, 24}) {
        CDibBMP dib;
        uint8_t grey[kTripleBytes];
        CDibCodec::GreyTriples(grey);
        DibBlock block = dib.m_pCodec->CreateDib(35, 21, grey, bits);
        for (std::size_t i = 40; i < block.size(); ++i) {
            block[i] = static_cast<uint8_t>((i * 3) ^ (i >> 5));
        }
        dib.SetDib(block);
        failures += !dib.Save(dir + "/seed" + std::to_string(bits) + ".jpg");
    }
    WriteCoreHeaderBmp(dir + "/core.bmp");
    return failures == 0 ? 0 : 1;
}
