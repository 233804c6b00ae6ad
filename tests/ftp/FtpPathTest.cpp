/*
 * Fixes how remote paths are written for each use: percent-encoded in a URL, joined and split as
 * plain paths, or quoted as an SSH argument. The functions are called directly on strings, with no
 * connection. Bytes are kept as they come, so names in UTF-8 and Latin-1 both survive.
 */
#include "ftp/FtpPath.h"

#include <gtest/gtest.h>

#include "tests/support/CaseName.h"

namespace {

struct UrlCase {
    const char* name;
    const char* path;
    // Over SSH a relative path gets "/~/" in front and an absolute one stands as it is. Over FTP
    // an absolute path keeps its own slash after the one that ends the host, hence "//pub/cam/".
    bool ssh;
    // A folder's URL ends in a slash, but the empty login folder gets just one, not two.
    bool folder;
    const char* url;
};

class FtpUrlTest : public testing::TestWithParam<UrlCase> {};

TEST_P(FtpUrlTest, EncodesEveryByteThatIsNotPlain) {
    const UrlCase& c = GetParam();
    EXPECT_EQ(FtpUrlOf("ftp://host:21", c.ssh, c.path, c.folder), c.url);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FtpUrlTest,
    testing::Values(
        UrlCase{"file_in_a_folder", "cam/image.jpg", false, false, "ftp://host:21/cam/image.jpg"},
        UrlCase{"absolute_folder", "/pub/cam", false, true, "ftp://host:21//pub/cam/"},
        UrlCase{"login_folder", "", false, true, "ftp://host:21/"},
        UrlCase{"spaces", "my pics/a b.jpg", false, false, "ftp://host:21/my%20pics/a%20b.jpg"},
        UrlCase{"percent", "100%/x", false, false, "ftp://host:21/100%25/x"},
        UrlCase{"hash_and_question_mark", "#1?.jpg", false, false, "ftp://host:21/%231%3F.jpg"},
        UrlCase{"utf8_and_latin1", "caf\xC3\xA9/\xE9t\xE9", false, false,
                "ftp://host:21/caf%C3%A9/%E9t%E9"},
        UrlCase{"quotes", "it's \"here\"", false, false, "ftp://host:21/it%27s%20%22here%22"},
        UrlCase{"semicolon_and_backslash", "a;b\\c", false, false, "ftp://host:21/a%3Bb%5Cc"},
        UrlCase{"ssh_relative_folder", "pics", true, true, "ftp://host:21/~/pics/"},
        UrlCase{"ssh_absolute_folder", "/srv/my pics", true, true, "ftp://host:21/srv/my%20pics/"}),
    CCaseName());

TEST(FtpPathTest, JoinsAndResolvesWithOneSlashBetweenParts) {
    EXPECT_EQ(NormalizeFtpPath("//a///b/"), "/a/b");
    EXPECT_EQ(NormalizeFtpPath("/"), "/");
    EXPECT_EQ(JoinFtpPath("", "a b"), "a b");
    EXPECT_EQ(JoinFtpPath("/home/u/", "/x.jpg"), "/home/u/x.jpg");
    EXPECT_EQ(ResolveFtpPath("/home/u", "cam 1"), "/home/u/cam 1");
    EXPECT_EQ(ResolveFtpPath("/home/u", "/pub//cam/"), "/pub/cam");
    EXPECT_EQ(ResolveFtpPath("", "rel"), "rel");
    EXPECT_EQ(SplitFtpPath("/pub/cam.jpg").strFolder, "/pub");
    // The root stays "/" while a bare name gives an empty folder, which keeps absolute and
    // relative paths apart.
    EXPECT_EQ(SplitFtpPath("/cam.jpg").strFolder, "/");
    EXPECT_EQ(SplitFtpPath("pub/a b.jpg").strName, "a b.jpg");
    EXPECT_EQ(SplitFtpPath("cam.jpg").strFolder, "");
}

TEST(FtpPathTest, SshArgumentsKeepSpacesQuotesAndBackslashes) {
    EXPECT_EQ(SshQuotedPath("/a b"), "\"/a b\"");
    EXPECT_EQ(SshQuotedPath("say \"hi\""), "\"say \\\"hi\\\"\"");
    // Only quotes and backslashes gain a backslash; the percent sign below stays, as this is not
    // URL encoding.
    EXPECT_EQ(SshQuotedPath("c:\\x"), "\"c:\\\\x\"");
    EXPECT_EQ(SshQuotedPath("caf\xC3\xA9 100%#"), "\"caf\xC3\xA9 100%#\"");
}

}  // namespace
