/*
 * Checks the functions that judge names and build numbered file names and paths. A name check
 * returns the message to show, or an empty text when the name passes. The name builders read the
 * counter in the record and the advance functions move it on, so a caller builds a name first and
 * advances afterwards.
 */
#include "config/TransferNames.h"

#include <gtest/gtest.h>

#include "config/Transfer.h"

TEST(TransferNamesTest, NameRulesGiveTheFirstBrokenRule) {
    const std::string invalid = " is an invalid character. Please change the transfer name.";
    struct Case {
        const char* name;
        std::string message;
    };
    const Case cases[] = {
        {"", "Please specify a name for the transfer."},
        {"Untitled", "The transfer name cannot be 'Untitled'."},
        {"untitled", ""},
        {"a+b", ""},
        {"a=b", ""},
        {"Roof Camera 2", ""},
        {"a.b", "The ." + invalid},
        {"x'y/z", "The '" + invalid},  // the first in the name, not in the list of characters
        {"back\\slash", "The \\" + invalid},
        {"[x]", "The [" + invalid},
        {"q\"", "The \"" + invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckTransferName(c.name), c.message);
    }
    // Each forbidden character is put after a valid letter, so a rule about how a name begins
    // cannot hide a missing one.
    for (char ch : std::string("/\\~!@#$%^&*(){}][:;<>,.?\"'")) {
        EXPECT_EQ(CheckTransferName(std::string("a") + ch), std::string("The ") + ch + invalid);
    }
    // The plus sign passes in a transfer name but not in a schedule name, so the two checks have
    // different character lists.
    EXPECT_EQ(CheckScheduleName("a+b"),
              "The + is an invalid character. Please change the schedule name.");
    EXPECT_EQ(CheckScheduleName(""), "Please specify a name for the schedule.");
}

// Capitals take indexes 0 to 3 and small letters 4 to 7, so the index also keeps the case. A mixed
// spelling matches neither group and gives -1.
TEST(TransferNamesTest, ExtensionsMatchInAllCapitalsOrAllSmallLetters) {
    EXPECT_EQ(ExtensionIndex(".JPG"), 0);
    EXPECT_EQ(ExtensionIndex(".PNG"), 3);
    EXPECT_EQ(ExtensionIndex(".jpg"), 4);
    EXPECT_EQ(ExtensionIndex(".png"), 7);
    for (const char* unknown : {".Jpg", ".jPG", ".tif", "", ".", "jpg."}) {
        EXPECT_EQ(ExtensionIndex(unknown), -1) << unknown;
    }
}

TEST(TransferNamesTest, NumberedNamesFollowTheCounter) {
    CTransfer t;
    t.m_strRemoteFile = "cam.jpg";
    EXPECT_EQ(BuildRemoteName(t, true), "cam.jpg");  // counter 0: never numbered

    t.m_nRemoteCounter = 1;
    t.m_nRemoteMax = 3;
    std::vector<std::string> names;
    // Four rounds with a maximum of 3 show the wrap: 1, 2, 3 and then 1 again.
    for (int i = 0; i < 4; ++i) {
        names.push_back(BuildRemoteName(t, true));
        AdvanceRemoteCounter(t);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"cam1.jpg", "cam2.jpg", "cam3.jpg", "cam1.jpg"}));
    EXPECT_EQ(BuildRemoteName(t, false), "cam.jpg");

    // A maximum lowered below the counter starts numbering again at 1, in the record.
    t.m_nRemoteCounter = 7;
    t.m_nRemoteMax = 5;
    // Building is not a pure read here: 7 is above 5, so the call itself sets the counter to 1.
    EXPECT_EQ(BuildRemoteName(t, true), "cam1.jpg");
    EXPECT_EQ(t.m_nRemoteCounter, 1);
    AdvanceRemoteCounter(t);
    EXPECT_EQ(BuildRemoteName(t, true), "cam2.jpg");

    // Shorter than an extension: the number goes in front.
    t.m_strLocalFile = "ab";
    t.m_nLocalCounter = 4;
    t.m_nLocalMax = 9;
    EXPECT_EQ(BuildLocalName(t, true), "4ab");
    t.m_strLocalFile = ".png";
    EXPECT_EQ(BuildLocalName(t, true), "4.png");
}

TEST(TransferNamesTest, CountersWrapAfterTheirMaximum) {
    int32_t counter = 3;
    std::vector<int32_t> seen;
    for (int i = 0; i < 6; ++i) {
        seen.push_back(counter);
        AdvanceCounter(counter, 5);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{3, 4, 5, 1, 2, 3}));
    int32_t off = 0;
    AdvanceCounter(off, 5);
    EXPECT_EQ(off, 0);
    // Adding one to this value would overflow a signed integer, so the wrap has to be decided
    // before the addition.
    int32_t largest = INT32_MAX;
    AdvanceCounter(largest, INT32_MAX);
    EXPECT_EQ(largest, 1);
}

TEST(TransferNamesTest, PathsJoinFolderAndNumberedName) {
    CTransfer t;
    t.m_strRemoteFile = "cam.jpg";
    t.m_nRemoteCounter = 2;
    t.m_nRemoteMax = 5;
    t.m_strLocalFile = "keep.bmp";
    t.m_nLocalCounter = 3;
    t.m_nLocalMax = 5;
    EXPECT_EQ(GetRemotePath(t), "cam2.jpg");  // empty folder: the login folder
    t.m_strRemoteDir = "pub/cams";
    // A slash is put in when the folder lacks one; the next case ends in a slash and must not get
    // a second.
    EXPECT_EQ(GetRemotePath(t), "pub/cams/cam2.jpg");
    t.m_strRemoteDir = "pub/";
    EXPECT_EQ(GetRemotePath(t), "pub/cam2.jpg");
    t.m_strLocalDir = "/var/images";
    EXPECT_EQ(GetLocalPath(t, true), "/var/images/keep3.bmp");
    EXPECT_EQ(GetLocalPath(t, false), "/var/images/keep.bmp");
}
