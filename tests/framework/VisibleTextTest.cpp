#include "framework/VisibleText.h"

#include <gtest/gtest.h>

#include <string>

TEST(VisibleTextTest, ControlBytesAreShownAndOtherBytesKept) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"Roof camera", "Roof camera"},
        {"", ""},
        // A line break cannot forge another line of a listing or a log.
        {"x\nTransfer: fake", "x\\x0ATransfer: fake"},
        {"a\r\tb", "a\\x0D\\x09b"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"\x1B[2J\x7F", "\\x1B[2J\\x7F"},
        // The escape character itself is doubled, so "\x0A" typed by hand stays distinguishable.
        {"C:\\x0A", "C:\\\\x0A"},
        // UTF-8 and Latin-1 letters pass unchanged.
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"caf\xE9", "caf\xE9"},
        {"\xE2\x82\xAC 5", "\xE2\x82\xAC 5"},
        // C1 controls, raw and UTF-8 encoded (U+009B is a terminal's control sequence start).
        {"a\x9B"
         "b",
         "a\\x9Bb"},
        {"a\xC2\x9B"
         "b",
         "a\\xC2\\x9Bb"},
        {"\xC2\xA0", "\xC2\xA0"},
        // A cut-off sequence at the end: its lead byte is an ordinary 8-bit letter.
        {"end\xE2\x82", "end\xE2\\x82"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VisibleText(c.in), c.out) << c.in;
    }
}
