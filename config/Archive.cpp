/*
 * Turns a record's fields into one byte string and back. Storing appends to the bytes, while
 * loading moves a position through them, so fields must be read in the order and widths in which
 * they were written. The constructor chosen fixes the direction that the Field calls take. Every
 * read goes through ReadLittleEndian, which gives 0 once a failure is noted, so a caller can read
 * a whole record and ask Failed() once at the end.
 */
#include "config/Archive.h"

#include <utility>

namespace {
// A leading FF says that a longer length follows; after it, FFFF says that a 32-bit length
// follows and FFFE marks a wide-character text.
constexpr uint64_t kByteEscape = 0xFF;
constexpr uint64_t kWordEscape = 0xFFFF;
constexpr uint64_t kWideMarker = 0xFFFE;
}  // namespace

CArchive::CArchive() : m_bStoring(true) {}

CArchive::CArchive(std::string content) : m_bStoring(false), m_strBytes(std::move(content)) {}

void CArchive::WriteLittleEndian(uint64_t value, std::size_t size) {
    // Lowest byte first: 0x12345678 in four bytes becomes 78 56 34 12.
    for (std::size_t i = 0; i < size; ++i) {
        m_strBytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

void CArchive::WriteU8(uint8_t value) {
    WriteLittleEndian(value, 1);
}

void CArchive::WriteS32(int32_t value) {
    WriteLittleEndian(static_cast<uint32_t>(value), 4);
}

void CArchive::WriteU32(uint32_t value) {
    WriteLittleEndian(value, 4);
}

void CArchive::WriteTime(std::time_t value) {
    WriteS32(static_cast<int32_t>(value));
}

void CArchive::WriteString(const std::string& value) {
    const uint64_t n = value.size();
    // The shortest form that fits is used, and marker values are never written as lengths: 254 is
    // the single byte FE, 255 becomes FF FF 00, and 65534, which would read as the wide-text
    // marker, moves on to the 32-bit form.
    if (n < kByteEscape) {
        WriteLittleEndian(n, 1);
    } else if (n < kWideMarker) {
        WriteLittleEndian(kByteEscape, 1);
        WriteLittleEndian(n, 2);
    } else {
        WriteLittleEndian(kByteEscape, 1);
        WriteLittleEndian(kWordEscape, 2);
        WriteLittleEndian(n, 4);
    }
    m_strBytes += value;
}

void CArchive::Fail(const char* why) {
    if (m_strError.empty()) {
        m_strError = why;
    }
}

uint64_t CArchive::ReadLittleEndian(std::size_t size) {
    if (Failed()) {
        return 0;
    }
    // The position never passes the end, so this subtraction cannot wrap. On failure nothing is
    // consumed.
    if (m_strBytes.size() - m_nPos < size) {
        Fail(kEndOfFile);
        return 0;
    }
    uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // Taken as unsigned, since a byte of 0x80 or more may be negative as a plain char and
        // would set the higher bits too.
        value |= uint64_t{static_cast<unsigned char>(m_strBytes[m_nPos + i])} << (8 * i);
    }
    m_nPos += size;
    return value;
}

uint8_t CArchive::ReadU8() {
    return static_cast<uint8_t>(ReadLittleEndian(1));
}

int32_t CArchive::ReadS32() {
    return static_cast<int32_t>(static_cast<uint32_t>(ReadLittleEndian(4)));
}

uint32_t CArchive::ReadU32() {
    return static_cast<uint32_t>(ReadLittleEndian(4));
}

std::time_t CArchive::ReadTime() {
    return ReadS32();
}

std::string CArchive::ReadString() {
    uint64_t n = ReadLittleEndian(1);
    // FF 2C 01 gives a length of 300. If the file ends inside a length, the inner read gives 0,
    // which matches no marker and falls through to the failure check.
    if (n == kByteEscape) {
        n = ReadLittleEndian(2);
        if (n == kWideMarker) {
            Fail(kWideString);
            return {};
        }
        if (n == kWordEscape) {
            n = ReadLittleEndian(4);
        }
    }
    if (Failed()) {
        return {};
    }
    // Checked before anything is allocated, so a damaged length costs no memory.
    if (n > m_strBytes.size() - m_nPos) {
        Fail(kLengthBeyondEnd);
        return {};
    }
    std::string value = m_strBytes.substr(m_nPos, n);
    m_nPos += n;
    return value;
}

void CArchive::Field(uint8_t& value) {
    Exchange(value, &CArchive::WriteU8, &CArchive::ReadU8);
}

void CArchive::Field(int32_t& value) {
    Exchange(value, &CArchive::WriteS32, &CArchive::ReadS32);
}

void CArchive::Field(uint32_t& value) {
    Exchange(value, &CArchive::WriteU32, &CArchive::ReadU32);
}

void CArchive::Field(bool& value) {
    int32_t number = value ? 1 : 0;
    // Loading overwrites the number, so a failed archive leaves the flag false, whatever it was
    // before.
    Field(number);
    value = number != 0;
}

void CArchive::Field(std::string& value) {
    Exchange(value, &CArchive::WriteString, &CArchive::ReadString);
}

void CArchive::TimeField(std::time_t& value) {
    Exchange(value, &CArchive::WriteTime, &CArchive::ReadTime);
}
