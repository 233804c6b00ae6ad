#pragma once
// The byte encoding shared by transfer, schedule and annotation files: little-endian numbers and
// length-prefixed strings, one record per file with nothing around it. Files written by one build
// must be read by every other, so every width and length form here is fixed.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

class CArchive {
public:
    // A storing archive: collects the bytes of one record, see Bytes().
    CArchive();
    // A loading archive over the whole content of one file.
    explicit CArchive(std::string content);

    bool IsStoring() const { return m_bStoring; }
    bool IsLoading() const { return !m_bStoring; }

    void WriteU8(uint8_t value);
    void WriteS32(int32_t value);
    void WriteU32(uint32_t value);
    // Seconds since 1970 UTC as a signed 32-bit number, stored as given.
    void WriteTime(std::time_t value);
    void WriteString(const std::string& value);

    // After a failure every read gives 0 or the empty string and the failure stays.
    uint8_t ReadU8();
    int32_t ReadS32();
    uint32_t ReadU32();
    std::time_t ReadTime();
    std::string ReadString();

    // One field in either direction: written when storing, read into the value when loading,
    // so that a record's Serialize walks a single field list.
    void Field(uint8_t& value);
    void Field(int32_t& value);
    void Field(uint32_t& value);
    // A flag: an s32 holding 0 or 1; any other number reads as set.
    void Field(bool& value);
    void Field(std::string& value);
    void TimeField(std::time_t& value);

    // Loading: whether a read ran past the end of the file or met an encoding these files never
    // hold; Error() says which.
    bool Failed() const { return !m_strError.empty(); }
    const std::string& Error() const { return m_strError; }

    // Storing: the encoded record; its length is exactly the sum of the encoded fields.
    const std::string& Bytes() const { return m_strBytes; }

    static constexpr const char* kEndOfFile = "the file ends before the record does";
    static constexpr const char* kLengthBeyondEnd = "a text length runs beyond the end of the file";
    static constexpr const char* kWideString =
        "the file holds a wide-character text, which these files never contain";

private:
    // Little-endian unsigned number of `size` bytes; 0 and a failure when the file ends first.
    uint64_t ReadLittleEndian(std::size_t size);
    void WriteLittleEndian(uint64_t value, std::size_t size);
    void Fail(const char* why);
    template <class T, class Write, class Read>
    void Exchange(T& value, Write write, Read read) {
        if (m_bStoring) {
            (this->*write)(value);
        } else {
            value = (this->*read)();
        }
    }

    bool m_bStoring;
    std::string m_strBytes;
    std::size_t m_nPos = 0;
    std::string m_strError;
};
