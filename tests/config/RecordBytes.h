/*
 * Builds expected bytes, runs records through CArchive in either direction and moves raw bytes to
 * and from disk, so that tests can compare exact contents.
 */
#pragma once
// Helpers for the golden-byte tests of the record files.
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "config/Archive.h"

// Takes ints so that values such as 0xFF need no cast; zero bytes are kept.
inline std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) {
        out.push_back(static_cast<char>(v));
    }
    return out;
}

// Holds for texts up to 254 bytes, as longer ones need another prefix.
inline std::string Str(const std::string& text) {
    return std::string(1, static_cast<char>(text.size())) + text;
}

inline std::string S32(int32_t value) {
    CArchive ar;
    ar.WriteS32(value);
    return ar.Bytes();
}

template <class Record>
std::string StoredBytes(Record& record) {
    CArchive ar;
    record.Serialize(ar);
    return ar.Bytes();
}

// False when the archive failed.
template <class Record>
bool LoadBytes(Record& record, const std::string& bytes) {
    // An archive made from bytes loads; a default one stores.
    CArchive ar(bytes);
    record.Serialize(ar);
    return !ar.Failed();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
