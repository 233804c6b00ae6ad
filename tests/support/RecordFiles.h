#pragma once
// Record files and other files of a test's base folder, written and read whole.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "config/Archive.h"

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The record as its Serialize stores it, in a file made with its folder.
template <class Record>
void WriteRecord(const std::string& path, Record record) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    CArchive ar;
    record.Serialize(ar);
    std::ofstream(path, std::ios::binary) << ar.Bytes();
}
