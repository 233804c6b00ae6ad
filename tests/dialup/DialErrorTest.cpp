/*
 * Checks that dial error codes and their texts stay in step. DialErrorForPppdExit turns a pppd
 * exit status into a code, and DialErrorText looks up the text, returning false for a code it does
 * not know.
 */
#include "dialup/DialError.h"

#include <gtest/gtest.h>

TEST(DialErrorTest, EveryCodeTheDiallersGiveHasAText) {
    std::vector<int> codes = {
        kDialErrorDeviceInUse,    kDialErrorEntryNotFound,  kDialErrorCancelled,
        kDialErrorLineBusy,       kDialErrorNoAnswer,       kDialErrorNoDialTone,
        kDialErrorAuthentication, kDialErrorAccountExpired, kDialErrorTimeout,
        kDialErrorCannotStart,    kDialErrorPppdUnknownExit};
    // The range runs past both ends of the known statuses, so the fallback code needs a text too.
    for (int status = -1; status <= 300; ++status) {
        codes.push_back(DialErrorForPppdExit(status));
    }
    for (const int code : codes) {
        std::string text;
        EXPECT_TRUE(DialErrorText(code, text)) << code;
        EXPECT_FALSE(text.empty()) << code;
    }
}

TEST(DialErrorTest, PppdExitStatusesMapOntoTheirCodes) {
    EXPECT_EQ(DialErrorForPppdExit(6), kDialErrorDeviceInUse);
    EXPECT_EQ(DialErrorForPppdExit(19), kDialErrorAuthentication);
    // A status without a special code becomes 800 plus the status: 8 gives 808.
    EXPECT_EQ(DialErrorForPppdExit(8), 808);
    EXPECT_EQ(DialErrorForPppdExit(21), 821);
    EXPECT_EQ(DialErrorForPppdExit(22), kDialErrorPppdUnknownExit);
    EXPECT_EQ(DialErrorForPppdExit(-1), kDialErrorPppdUnknownExit);
    std::string modemHangup;
    ASSERT_TRUE(DialErrorText(816, modemHangup));
    EXPECT_EQ(modemHangup, "The modem hung up.");
}

TEST(DialErrorTest, ACodeTheServiceDoesNotKnowHasNoText) {
    // 806 and 819 have no text because statuses 6 and 19 are mapped to other codes.
    for (const int code : {0, 1, 600, 806, 819, 822, 898, 900, -5}) {
        std::string text = "kept";
        EXPECT_FALSE(DialErrorText(code, text)) << code;
        EXPECT_EQ(text, "kept");
    }
}
