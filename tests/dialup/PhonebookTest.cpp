/*
 * Runs CPhonebook against a temporary peers folder to pin down which files count as entries and
 * what can be read from them. The fixture makes the folder afresh for each test, and the tests
 * fill it before they ask for names or dial parameters. The parameterised part writes a peer and a
 * chat script per case and compares the phone number and user name found in them.
 */
#include "dialup/Phonebook.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <fstream>

#include "tests/support/CaseName.h"

namespace {
class PhonebookTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_strPeers = m_dir.path().toStdString() + "/peers";
        ASSERT_EQ(::mkdir(m_strPeers.c_str(), 0700), 0);
    }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = m_strPeers + "/" + name;
        // The unnamed stream is destroyed at the end of the statement, so the text is written out
        // before the phonebook reads the file.
        std::ofstream(path) << text;
        return path;
    }

    QTemporaryDir m_dir;
    std::string m_strPeers;
};

TEST_F(PhonebookTest, EntriesArePlainFilesSortedByNameWithoutBackupsOrHiddenFiles) {
    for (const char* name :
         {"office", "Zeta", "alpha", "Home", "home", ".hidden", "office~", "office.bak",
          "provider.dpkg-old", "provider.dpkg-dist", "#isp#", "isp.swp", "-detach", "my.isp"}) {
        Write(name, "/dev/ttyS0\n");
    }
    ASSERT_EQ(::mkdir((m_strPeers + "/folder").c_str(), 0700), 0);
    // A link counts by what it points at: the one to office is listed, the dangling one is not.
    ASSERT_EQ(::symlink((m_strPeers + "/office").c_str(), (m_strPeers + "/linked").c_str()), 0);
    ASSERT_EQ(::symlink("/nowhere", (m_strPeers + "/dangling").c_str()), 0);
    CPhonebook phonebook(m_strPeers);
    std::vector<std::string> names = {"stale"};
    ASSERT_TRUE(phonebook.GetEntries(names));
    // Sorting ignores case: plain byte order would put Home and Zeta before alpha. Home and home
    // are still two entries, and the old content of names is gone.
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Home", "home", "linked", "my.isp",
                                               "office", "Zeta"}));
}

TEST_F(PhonebookTest, AFolderThatCannotBeReadIsAFailureAndAnEmptyOneIsNot) {
    std::vector<std::string> names;
    EXPECT_TRUE(CPhonebook(m_strPeers).GetEntries(names));
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(CPhonebook(m_strPeers + "/missing").GetEntries(names));
}

TEST_F(PhonebookTest, EntryNamesThatCouldActAsAnOptionOrAPathAreNotEntries) {
    // A leading dash could be read as an option, and a slash or dots could lead out of the folder.
    // Control characters are refused as well, while inner spaces, dots and non-ASCII letters are
    // allowed.
    for (const char* name : {"", "-", "-detach", ".", "..", "../etc/passwd", "a/b", ".hidden",
                             "tab\there", "line\n", "del\x7f"}) {
        EXPECT_FALSE(CPhonebook::IsValidEntryName(name)) << name;
    }
    for (const char* name : {"isp", "my isp", "my.isp", "a-b", "x_1", "Büro"}) {
        EXPECT_TRUE(CPhonebook::IsValidEntryName(name)) << name;
    }
    EXPECT_FALSE(CPhonebook::IsValidEntryName(std::string(257, 'a')));
}

struct ParamsCase {
    const char* name;
    std::string peer;
    std::string chat;  // written to chat.txt, named in the peer as CHAT
    std::string number;
    std::string user;
};

class DialParamsTest : public PhonebookTest, public ::testing::WithParamInterface<ParamsCase> {};

TEST_P(DialParamsTest, NumberAndUserNameComeFromThePeerAndItsChatScript) {
    const ParamsCase& c = GetParam();
    const std::string chat = m_dir.path().toStdString() + "/chat.txt";
    std::ofstream(chat) << c.chat;
    std::string peer = c.peer;
    // The path of the chat file is known only at run time, so it is put in place of CHAT here.
    // Only the first occurrence is replaced.
    const std::size_t at = peer.find("CHAT");
    if (at != std::string::npos) {
        peer.replace(at, 4, chat);
    }
    Write("isp", peer);
    CDialParams params;
    ASSERT_TRUE(CPhonebook(m_strPeers).GetDialParams("isp", params));
    EXPECT_EQ(params.m_strEntryName, "isp");
    EXPECT_EQ(params.m_strPhoneNumber, c.number);
    EXPECT_EQ(params.m_strUserName, c.user);
}

// The number is what follows the dial command in the chat script. With -T the \T is filled in, so
// ATDT\T and -T 5551234 give 5551234; otherwise the digits are taken as they stand, as 0123456
// from ATDT0123456. A missing or unreadable script leaves the number empty, but the call still
// succeeds and gives the user name.
INSTANTIATE_TEST_SUITE_P(
    Peers, DialParamsTest,
    ::testing::Values(
        // As Debian's "provider" peer writes it.
        ParamsCase{"NumberGivenToChat",
                   "# user \"commented@out\"\nuser \"alice@isp\"\n"
                   "connect \"/usr/sbin/chat -v -f CHAT -T 5551234\"\n/dev/modem\n115200\n",
                   "ABORT BUSY\n\"\" ATZ\nOK ATDT\\T\nCONNECT \"\"\n", "5551234", "alice@isp"},
        ParamsCase{"NumberInTheChatFile", "connect '/usr/sbin/chat -v -f CHAT'\nuser bob\n",
                   "ABORT 'NO CARRIER'\n'' ATZ\nOK ATDT0123456\nCONNECT ''\n", "0123456", "bob"},
        ParamsCase{"ChatScriptOnTheCommandLine",
                   "connect \"chat -s '' ATZ OK ATDP987 CONNECT ''\"\n", "", "987", ""},
        ParamsCase{"LaterOptionsWin", "user first\nuser second\nconnect \"chat -T 1 -f CHAT\"\n",
                   "OK ATD\\T\n", "1", "second"},
        ParamsCase{"NoChatScript", "pty \"pppoe -I eth0\"\nuser carol\n", "", "", "carol"},
        ParamsCase{"UnreadableChatFile", "connect \"chat -f /nowhere/chat\"\nuser dave\n", "", "",
                   "dave"}),
    CCaseName());

TEST_F(PhonebookTest, DialParamsNeedAnEntryThatIsThere) {
    Write("isp~", "user x\n");
    CPhonebook phonebook(m_strPeers);
    CDialParams params;
    EXPECT_FALSE(phonebook.GetDialParams("isp", params));
    EXPECT_FALSE(phonebook.GetDialParams("isp~", params));
    // This path does lead to an existing file, so it has to be refused for its name.
    EXPECT_FALSE(phonebook.GetDialParams("../peers/isp~", params));
    EXPECT_FALSE(phonebook.HasEntry("isp"));
    // An empty peer file is still an entry, with nothing to read from it.
    Write("isp", "");
    EXPECT_TRUE(phonebook.HasEntry("isp"));
    EXPECT_TRUE(phonebook.GetDialParams("isp", params));
    EXPECT_TRUE(params.m_strPhoneNumber.empty());
}
}  // namespace
