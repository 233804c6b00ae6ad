#pragma once
// Shared pieces of the imaging tests: a private folder, test pictures with every pixel different
// from its neighbours, the picture as top-down RGB for comparing with other programs' decoding,
// and running those programs.
#include <QTemporaryDir>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/DibBMP.h"

class CImageDir {
public:
    std::string Path(const std::string& name) const;
    // Names in the folder, for checking that no temporary file was left behind.
    std::vector<std::string> Names() const;

private:
    QTemporaryDir m_dir;
};

// width x height pixels of bitCount (1, 4, 8 or 24) bits: a colour table of distinct colours and
// indexes that change from pixel to pixel and row to row.
DibBlock TestPicture(int width, int height, int bitCount);

// The picture as red, green, blue bytes, top row first.
std::vector<uint8_t> TopDownRgb(const CDibBMP& dib);

// Runs a shell command (with a time-out); true when it exited with 0.
bool RunTool(const std::string& command);

// Binary PPM (P6) of the picture, for tools that read it.
void WritePpm(const std::string& path, const CDibBMP& dib);
// The pixels of a binary PPM or PGM file as red, green, blue bytes (grey values triplicated);
// empty when the file is not one.
std::vector<uint8_t> ReadPnmAsRgb(const std::string& path);

std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
