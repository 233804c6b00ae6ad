// Reply lines as the FTP layer keeps them: the password masked in every form a server might echo
// it, the line end gone, the code of a reply's last line.
#include "ftp/FtpReply.h"

#include <gtest/gtest.h>

#include "tests/support/CaseName.h"

namespace {
struct ReplyCase {
    const char* name;
    std::string line;
    std::string text;
    // Zero when the line has no code or, like "257-first", has a dash after it because more lines
    // follow.
    long code;
};

class FtpReplyTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(FtpReplyTest, KeepsTheLineWithThePasswordMasked) {
    const ReplyCase& c = GetParam();
    // The password has eight bytes. Its capitals, hex and base64 forms are masked too, and so is a
    // copy missing its last byte, but a fragment of three bytes is left alone.
    const FtpReplyLine reply = ParseFtpReplyLine(c.line, "Pw-7Yq#2");
    EXPECT_EQ(reply.strText, c.text);
    EXPECT_EQ(reply.nCode, c.code);
}

// Places the password across the cut: "530 " and 290 dots fill 294 bytes, so its eight bytes would
// end at 302, past the 300 that are kept. Masking must therefore come before cutting, or the first
// six bytes would remain; masked first, the text ends in "*** an".
const std::string kLong(290, '.');

INSTANTIATE_TEST_SUITE_P(
    Lines, FtpReplyTest,
    ::testing::Values(ReplyCase{"plain", "257 \"/home/cam\" is the current directory.\r\n",
                                "257 \"/home/cam\" is the current directory.", 257},
                      ReplyCase{"echoed", "530 No Pw-7Yq#2 here\r\n", "530 No *** here", 530},
                      ReplyCase{"capitals", "530 No PW-7YQ#2\r\n", "530 No ***", 530},
                      ReplyCase{"cut_short", "530 No Pw-7Yq#\r\n", "530 No ***", 530},
                      ReplyCase{"hex", "530 No 50772D3759712332.\r\n", "530 No ***.", 530},
                      ReplyCase{"base64", "530 No UHctN1lxIzI=\r\n", "530 No ***=", 530},
                      ReplyCase{"three_bytes_say_little", "530 No Pw-\r\n", "530 No Pw-", 530},
                      ReplyCase{"at_the_cut", "530 " + kLong + "Pw-7Yq#2 and more",
                                ("530 " + kLong + "*** and more").substr(0, kMaxReplyText), 530},
                      ReplyCase{"not_the_last_line", "257-first\r\n", "257-first", 0},
                      ReplyCase{"no_code", "SSH-2.0-OpenSSH_9.2\r\n", "SSH-2.0-OpenSSH_9.2", 0},
                      ReplyCase{"cut_to_its_bound", std::string(400, 'x'), std::string(300, 'x'),
                                0}),
    CCaseName());
}  // namespace
