/*
 * Pins the byte layout that CArchive writes and checks that the same bytes read back. One archive
 * collects values through the Write calls, its bytes are compared with literal ones, and a second
 * archive built from those bytes reads in the same order. Damaged input must leave a lasting error
 * behind. The last test runs one Serialize method in both directions, which is how a record keeps
 * a single field list.
 */
#include "config/Archive.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/config/RecordBytes.h"

namespace {

std::string Stored(const std::string& text) {
    CArchive ar;
    ar.WriteString(text);
    return ar.Bytes();
}
}  // namespace

TEST(ArchiveTest, NumbersAreLittleEndianAndReadBack) {
    CArchive ar;
    ar.WriteS32(-1);
    ar.WriteS32(0x01020304);
    ar.WriteU8(0xAB);
    ar.WriteU32(0x00332211u);
    ar.WriteTime(0);
    // The low byte comes first: 0x01020304 becomes 04 03 02 01. The time takes the last four
    // bytes.
    EXPECT_EQ(ar.Bytes(), Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01, 0xAB, 0x11, 0x22,
                                 0x33, 0x00, 0x00, 0x00, 0x00, 0x00}));

    CArchive in(ar.Bytes());
    EXPECT_EQ(in.ReadS32(), -1);
    EXPECT_EQ(in.ReadS32(), 0x01020304);
    EXPECT_EQ(in.ReadU8(), 0xAB);
    EXPECT_EQ(in.ReadU32(), 0x00332211u);
    EXPECT_EQ(in.ReadTime(), 0);  // 1970-01-01 00:00:00 UTC, not shifted to local time
    EXPECT_FALSE(in.Failed());
}

TEST(ArchiveTest, StringPrefixFormsAtTheirBoundaries) {
    struct Case {
        std::size_t length;
        std::string prefix;
    };
    // A length up to 254 takes one byte. From 255 on, FF leads a 16-bit length: 300 is 0x012C,
    // stored as FF 2C 01. From 65534 on, FF FF FF leads a 32-bit one, because FF FE FF marks wide
    // characters and a 16-bit 65534 would look the same.
    const Case cases[] = {
        {0, Bytes({0x00})},
        {2, Bytes({0x02})},
        {254, Bytes({0xFE})},
        {255, Bytes({0xFF, 0xFF, 0x00})},
        {300, Bytes({0xFF, 0x2C, 0x01})},
        {65533, Bytes({0xFF, 0xFD, 0xFF})},
        {65534, Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
        {70000, Bytes({0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::string text(c.length, 'x');
        if (!text.empty()) {
            text.back() = 'y';  // the last character must arrive too
        }
        const std::string bytes = Stored(text);
        EXPECT_EQ(bytes.substr(0, c.prefix.size()), c.prefix);
        EXPECT_EQ(bytes.size(), c.prefix.size() + c.length);
        CArchive in(bytes);
        EXPECT_EQ(in.ReadString(), text);
        EXPECT_FALSE(in.Failed());
    }
    EXPECT_EQ(Stored("Mo"), Bytes({0x02, 'M', 'o'}));
}

TEST(ArchiveTest, ReadingFailsCleanlyOnDamagedFiles) {
    struct Case {
        const char* what;
        std::string content;
        bool readString;
        const char* error;
    };
    const Case cases[] = {
        {"number cut short", Bytes({0x01, 0x02, 0x03}), false, CArchive::kEndOfFile},
        {"empty file", "", true, CArchive::kEndOfFile},
        {"16-bit length cut short", Bytes({0xFF, 0x01}), true, CArchive::kEndOfFile},
        {"length beyond the end", Bytes({0x05, 'a', 'b'}), true, CArchive::kLengthBeyondEnd},
        {"16-bit length beyond the end", Bytes({0xFF, 0x00, 0x01, 'a'}), true,
         CArchive::kLengthBeyondEnd},
        {"huge 32-bit length", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), true,
         CArchive::kLengthBeyondEnd},
        {"wide-character marker", Bytes({0xFF, 0xFE, 0xFF, 0x02, 'a', 0, 'b', 0}), true,
         CArchive::kWideString},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CArchive in(c.content);
        if (c.readString) {
            // A failed string gives nothing at all, even where some of its characters are present,
            // as after 05 'a' 'b'.
            EXPECT_EQ(in.ReadString(), "");
        } else {
            // Three of four bytes give 0, not a number built from the part that was there.
            EXPECT_EQ(in.ReadS32(), 0);
        }
        EXPECT_TRUE(in.Failed());
        EXPECT_EQ(in.Error(), c.error);
        // The failure stays; later reads give nothing.
        EXPECT_EQ(in.ReadU8(), 0);
        EXPECT_EQ(in.Error(), c.error);
    }
}

TEST(ArchiveTest, FieldsWalkOneListBothWays) {
    struct Record {
        bool flag = false;
        int32_t number = 0;
        std::string text;
        std::time_t when = 0;
        uint8_t byte = 0;
        void Serialize(CArchive& ar) {
            ar.Field(flag);
            ar.Field(number);
            ar.Field(text);
            ar.TimeField(when);
            ar.Field(byte);
        }
    };
    Record out{true, -7, "roof", 86400, 9};
    CArchive store;
    out.Serialize(store);
    // The flag takes four bytes like the number, the text one length byte plus four characters,
    // the time four and the byte one: 18 in all.
    EXPECT_EQ(store.Bytes().size(), 4u + 4 + 5 + 4 + 1);

    // Starts from defaults that differ from the stored values, so a field that was not loaded
    // shows up below.
    Record back;
    CArchive load(store.Bytes());
    back.Serialize(load);
    EXPECT_FALSE(load.Failed());
    EXPECT_TRUE(back.flag);
    EXPECT_EQ(back.number, -7);
    EXPECT_EQ(back.text, "roof");
    EXPECT_EQ(back.when, 86400);
    EXPECT_EQ(back.byte, 9);
}
