/*
 * Checks the stored byte form of a CTransfer record in both directions. StoredBytes turns a record
 * into bytes and LoadBytes fills a second record from them, so a wrong size, field order or
 * password transform shows up against the hand-built bytes or in the values read back.
 */
#include "config/Transfer.h"

#include <gtest/gtest.h>

#include "tests/config/RecordBytes.h"

// The 39 bytes are 11 empty strings of one length byte each and 7 four-byte integers, the three
// flags included: 11 + 28 = 39.
TEST(TransferTest, AnEmptyRecordIs39ZeroBytesAndReadsBack) {
    CTransfer empty;
    const std::string bytes = StoredBytes(empty);
    EXPECT_EQ(bytes, std::string(39, '\0'));
    CTransfer back;
    // The old value shows that loading an empty string clears the field instead of leaving it.
    back.m_strHost = "stale";
    ASSERT_TRUE(LoadBytes(back, bytes));
    EXPECT_EQ(back.m_strHost, "");
    EXPECT_EQ(StoredBytes(back), bytes);
}

TEST(TransferTest, FieldsAreStoredInFileOrder) {
    CTransfer t;
    t.m_strName = "Roof";
    t.m_strAnnotation = "Stamp";
    t.m_strHost = "ftp.example";
    t.m_strUser = "cam";
    t.m_strPassword = "ab";
    t.m_bSavePassword = true;
    t.m_strRemoteDir = "pub";
    t.m_strRemoteFile = "cam.jpg";
    t.m_strReserved1 = "r1";
    t.m_nRemoteCounter = 1;
    t.m_nRemoteMax = 9;
    t.m_strLocalDir = "/tmp";
    t.m_strLocalFile = "l.png";
    t.m_strReserved2 = "r2";
    t.m_nLocalCounter = 2;
    t.m_nLocalMax = -1;
    t.m_bAnnotate = true;
    t.m_bSaveLocally = false;
    // 'a' 0x61 and 'b' 0x62 rotated left by three bits.
    const std::string expected = Str("Roof") + Str("Stamp") + Str("ftp.example") + Str("cam") +
                                 Bytes({0x02, 0x0B, 0x13}) + Str("pub") + Str("cam.jpg") +
                                 Str("r1") + S32(1) + S32(9) + Str("/tmp") + Str("l.png") +
                                 Str("r2") + S32(2) + S32(-1) + S32(1) + S32(1) + S32(0);
    EXPECT_EQ(StoredBytes(t), expected);

    CTransfer back;
    ASSERT_TRUE(LoadBytes(back, expected));
    EXPECT_EQ(back.GetPassword(), "ab");
    EXPECT_EQ(back.GetReserved1(), "r1");  // kept and written back unchanged
    EXPECT_EQ(back.GetReserved2(), "r2");
    EXPECT_EQ(back.GetLocalMax(), -1);
    EXPECT_TRUE(back.GetAnnotate());
    EXPECT_FALSE(back.GetSaveLocally());
    EXPECT_EQ(StoredBytes(back), expected);
}

TEST(TransferTest, PasswordScrambleKeepsLengthAndEveryByteComesBack) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    const std::string stored = CTransfer::ScramblePassword(all);
    EXPECT_EQ(stored.size(), all.size());
    EXPECT_NE(stored, all);
    EXPECT_EQ(stored[0], '\0');  // 00 and FF are the same in both forms
    EXPECT_EQ(stored[255], static_cast<char>(0xFF));
    EXPECT_EQ(CTransfer::UnscramblePassword(stored), all);

    CTransfer t;
    t.m_bSavePassword = true;
    // A length of 256 does not fit in one byte, so this round trip covers the long length prefix
    // too.
    t.m_strPassword = all;
    CTransfer back;
    ASSERT_TRUE(LoadBytes(back, StoredBytes(t)));
    EXPECT_EQ(back.m_strPassword, all);
}

TEST(TransferTest, WithoutSavePasswordThePasswordNeverReachesTheFile) {
    CTransfer t;
    t.m_strPassword = "secret";
    const std::string bytes = StoredBytes(t);
    // With the flag left false the record is stored like an empty one: the password goes out with
    // length 0.
    EXPECT_EQ(bytes, std::string(39, '\0'));
    CTransfer back;
    ASSERT_TRUE(LoadBytes(back, bytes));
    EXPECT_EQ(back.m_strPassword, "");
}

TEST(TransferTest, ALongNameTakesTheThreeBytePrefixAndATruncatedFileFails) {
    CTransfer t;
    t.m_strName = std::string(300, 'n');
    const std::string bytes = StoredBytes(t);
    // 0xFF marks a long string and the length follows low byte first: 300 is 0x012C, hence 2C 01.
    // The size grows by only 2 because one prefix byte is already among the 39.
    EXPECT_EQ(bytes.substr(0, 3), Bytes({0xFF, 0x2C, 0x01}));
    EXPECT_EQ(bytes.size(), 39u + 2 + 300);
    CTransfer back;
    ASSERT_TRUE(LoadBytes(back, bytes));
    EXPECT_EQ(back.GetName(), t.m_strName);

    // The cuts leave no data at all, the 0xFF marker without its length, and a last integer short
    // of one byte.
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, bytes.size() - 1}) {
        CTransfer partial;
        EXPECT_FALSE(LoadBytes(partial, bytes.substr(0, cut))) << cut;
    }
}
