#pragma once
// The writer a file name asks for by its last three characters, written in small or in capital
// letters only: "bmp"/"BMP", "gif"/"GIF", "jpg"/"JPG", "png"/"PNG" give their DibFileType; any
// other ending (".Jpg", ".jpeg", ".dib") gives kDibFileUnknown, and nothing is written.
#include <string>

int SaveTypeForName(const std::string& path);
