/*
 * Drives the transfer dialog through its real controls and checks what reaches the widgets, the
 * transfer files, the host and the prompts. The dialog is shown without a modal loop, so each test
 * types, clicks and reads in turn. Connection tests run against a local FTP server, a closed port
 * or a socket that never answers, and the event loop has to be spun for their results to arrive.
 */
#include "config/ui/TransferDlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>

#include "app/ConnectionTester.h"
#include "tests/config/TransferEntryFixture.h"
#include "tests/support/DialogControls.h"
#include "tests/support/EventLoop.h"
#include "tests/support/FtpTestServer.h"

namespace fs = std::filesystem;
using namespace TransferCtl;

namespace {
// TransferEntryFixture is a base, so its folders, lists and log exist before entry and tester are
// built from them. Tests may still set current later, as long as they do so before calling Dialog.
struct TransferDlgTest : ::testing::Test, TransferEntryFixture {
    std::unique_ptr<CTransferEntry> entry = MakeEntry();
    CConnectionTester tester{log};

    std::unique_ptr<CTransferDlg> Dialog() {
        // The first service is left empty; only the connection tester is supplied. The dialog uses
        // entry and tester, so it must be destroyed before the fixture, as a local in the test
        // body is.
        auto dialog = std::make_unique<CTransferDlg>(*entry, CTransferDlg::Services{{}, &tester});
        dialog->show();
        return dialog;
    }
    static QString Text(const QWidget& dialog, int id) {
        return Control<QLineEdit>(dialog, id)->text();
    }
    static void Type(const QWidget& dialog, int id, const QString& text) {
        Control<QLineEdit>(dialog, id)->setText(text);
    }
    static QString TestStatus(const QWidget& dialog) {
        return dialog.findChild<QLabel*>("testStatus")->text();
    }
    // The form aimed at the server with its account.
    static void TypeAccount(QWidget& dialog, const CFtpTestServer& server) {
        Type(dialog, kHost, QString::fromStdString(server.Address()));
        Type(dialog, kUser, CFtpTestServer::kUser);
        Type(dialog, kPassword, CFtpTestServer::kPassword);
    }
    // Runs Test Connection to its end; the status texts it showed.
    static QString RunTest(const QWidget& dialog) {
        auto* button = dialog.findChild<QPushButton*>("testConnection");
        button->click();
        EXPECT_NE(button->text(), "&Test Connection");  // running, and the dialog still answers
        // The button's caption serves as the state: it returns to its idle text when the test has
        // ended, and only then is the status complete.
        EXPECT_TRUE(SpinUntil([&] { return button->text() == "&Test Connection"; }, 30000));
        return TestStatus(dialog);
    }
};
}  // namespace

TEST_F(TransferDlgTest, OpensWithTheCurrentTransfersValuesInItsControls) {
    AddStored(Sample("day"));
    CTransfer sample = Sample("cam");
    // The name is split for the form into "shot" and ".PNG", and the extension keeps its capitals.
    sample.m_strRemoteFile = "shot.PNG";
    // A counter of 1 ticks the local increment box and enables its limit. The remote counter is
    // left alone, so its limit still shows 5 but is disabled.
    sample.m_nLocalCounter = 1;
    current = AddStored(sample);
    auto dialog = Dialog();
    auto* name = Control<QComboBox>(*dialog, kName);
    EXPECT_EQ(name->currentText(), "cam");
    EXPECT_EQ(name->count(), 2);
    EXPECT_EQ(Text(*dialog, kHost), "ftp.example.net");
    EXPECT_EQ(Text(*dialog, kUser), "cam");
    EXPECT_EQ(Text(*dialog, kPassword), "secret");
    EXPECT_EQ(Control<QLineEdit>(*dialog, kPassword)->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(Control<QCheckBox>(*dialog, kSavePassword)->isChecked());
    EXPECT_EQ(Text(*dialog, kRemoteDir), "pics");
    EXPECT_EQ(Text(*dialog, kRemoteBase), "shot");
    EXPECT_EQ(Control<QComboBox>(*dialog, kRemoteExt)->currentText(), ".PNG");
    EXPECT_EQ(Control<QComboBox>(*dialog, kRemoteExt)->count(), 8);
    EXPECT_EQ(Text(*dialog, kRemoteTo), "5");
    EXPECT_FALSE(Control<QCheckBox>(*dialog, kRemoteIncrement)->isChecked());
    EXPECT_FALSE(FindControl(*dialog, kRemoteTo)->isEnabled());
    EXPECT_TRUE(Control<QCheckBox>(*dialog, kAnnotate)->isChecked());
    EXPECT_EQ(Control<QComboBox>(*dialog, kAnnotation)->currentText(), "Stamp");
    EXPECT_TRUE(Control<QCheckBox>(*dialog, kSaveLocally)->isChecked());
    EXPECT_EQ(Text(*dialog, kLocalDir), "/tmp/keep");
    EXPECT_EQ(Text(*dialog, kLocalBase), "cam");
    EXPECT_EQ(Control<QComboBox>(*dialog, kLocalExt)->currentText(), ".jpg");
    EXPECT_TRUE(Control<QCheckBox>(*dialog, kLocalIncrement)->isChecked());
    EXPECT_TRUE(FindControl(*dialog, kLocalTo)->isEnabled());
    EXPECT_EQ(Text(*dialog, kLocalTo), "3");

    // Every control that only matters for a local copy follows this box, even the limit that the
    // increment box had enabled.
    Control<QCheckBox>(*dialog, kSaveLocally)->setChecked(false);
    for (int id : {kLocalDir, kLocalBase, kLocalExt, kLocalIncrement, kLocalTo, kLocalSpin}) {
        EXPECT_FALSE(FindControl(*dialog, id)->isEnabled()) << id;
    }
    // Picking another name shows that transfer.
    emit name->activated(0);
    EXPECT_EQ(name->currentText(), "day");
    // The box unticked above belonged to "cam"; "day" shows its own stored value.
    EXPECT_TRUE(Control<QCheckBox>(*dialog, kSaveLocally)->isChecked());
}

TEST_F(TransferDlgTest, OkWritesTheFileTheStoreWritesForTheSameRecord) {
    auto dialog = Dialog();
    Control<QComboBox>(*dialog, kName)->setEditText("roof");
    Type(*dialog, kHost, "ftp.example.net");
    Type(*dialog, kUser, "cam");
    Type(*dialog, kPassword, "Pw-7Yq#2");
    Control<QCheckBox>(*dialog, kSavePassword)->setChecked(true);
    Type(*dialog, kRemoteDir, "pub/roof");
    Type(*dialog, kRemoteBase, "roof");
    auto* localExt = Control<QComboBox>(*dialog, kLocalExt);
    localExt->setCurrentIndex(6);
    // setCurrentIndex alone does not emit activated, and the dialog's reaction hangs on that
    // signal. Only the local extension is chosen here, yet the expected remote file below ends in
    // .gif.
    emit localExt->activated(6);  // the remote list follows
    Control<QCheckBox>(*dialog, kRemoteIncrement)->setChecked(true);
    Type(*dialog, kRemoteTo, "24");
    Click(*dialog, kOk);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(prompt.Texts().empty());

    // Built field by field and compared as whole stored bytes, so a field the dialog sets wrongly
    // or leaves over shows up too.
    CTransfer expected;
    expected.m_strName = "roof";
    expected.m_strHost = "ftp.example.net";
    expected.m_strUser = "cam";
    expected.m_strPassword = "Pw-7Yq#2";
    expected.m_bSavePassword = true;
    expected.m_strRemoteDir = "pub/roof";
    expected.m_strRemoteFile = "roof.gif";
    // The ticked increment box is stored as a counter of 1, and the text 24 becomes its limit.
    expected.m_nRemoteCounter = 1;
    expected.m_nRemoteMax = 24;
    // The local limit is 1 although no local saving was asked for: the form supplies it for an
    // untouched field.
    expected.m_nLocalMax = 1;
    EXPECT_EQ(ReadBytes(TrxPath("roof")), StoredBytes(expected));
    EXPECT_EQ(host.currentTransferSetting, "roof");
}

TEST_F(TransferDlgTest, ANameThatIsNoUtf8KeepsItsBytesThroughTheDialog) {
    // The last byte starts a UTF-8 sequence that never continues, so a plain trip through QString
    // as UTF-8 would not give it back.
    const std::string latin1 = "caf\xE9";  // an 8-bit name from an older file
    current = AddStored(Sample(latin1));
    auto dialog = Dialog();
    Click(*dialog, kOk);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(prompt.Texts().empty());  // the same transfer: nothing to replace
    ASSERT_EQ(transfers.size(), 1u);
    EXPECT_EQ(transfers[0]->m_strName, latin1);
    EXPECT_EQ(host.currentTransferSetting, latin1);
    // One file means the name was not also written in a converted spelling.
    EXPECT_EQ(std::distance(fs::directory_iterator(trxDir), fs::directory_iterator()), 1);
}

TEST_F(TransferDlgTest, AFailedCheckKeepsTheDialogOpenWithTheFocusOnItsControl) {
    auto dialog = Dialog();
    dialog->activateWindow();
    Control<QComboBox>(*dialog, kName)->setEditText("roof");
    Type(*dialog, kHost, "ftp.example.net");
    // Name and host are filled in, so the user name is the first thing missing and the check stops
    // there.
    Click(*dialog, kOk);
    EXPECT_EQ(prompt.Texts(),
              std::vector<std::string>{"You must specify a user name for the transfer."});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->focusWidget(), FindControl(*dialog, kUser));
    EXPECT_EQ(Text(*dialog, kHost), "ftp.example.net");
    // The checks come before the write, so a refused form leaves no file behind.
    EXPECT_TRUE(std::filesystem::is_empty(trxDir));
}

TEST_F(TransferDlgTest, CancelChangesNothingOnDisk) {
    current = AddStored(Sample("cam"));
    const std::string before = ReadBytes(TrxPath("cam"));
    auto dialog = Dialog();
    Type(*dialog, kHost, "elsewhere.example.net");
    Click(*dialog, kCancel);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(ReadBytes(TrxPath("cam")), before);
    // Typed text stays in the controls until OK, so the record in memory is as untouched as its
    // file.
    EXPECT_EQ(current->m_strHost, "ftp.example.net");
}

TEST_F(TransferDlgTest, TestConnectionLogsInWithTheFormsValues) {
    CFtpTestServer server;
    std::string why;
    ASSERT_TRUE(server.Start(why)) << why;
    auto dialog = Dialog();
    TypeAccount(*dialog, server);
    Type(*dialog, kRemoteDir, "pub/roof");
    const QString status = RunTest(*dialog);
    // The status collects one line per step, so its start and end are checked separately and the
    // steps between are left open.
    EXPECT_TRUE(status.startsWith("FTP Connecting\nFTP Connected\n")) << status.toStdString();
    EXPECT_TRUE(status.endsWith("Connection test passed: images go to /pub/roof"))
        << status.toStdString();
    // The test creates the remote folder if it is not there, so passing means more than a
    // successful login.
    EXPECT_TRUE(std::filesystem::is_directory(server.Home() + "/pub/roof"));
    EXPECT_TRUE(std::filesystem::is_empty(trxDir));  // a test saves nothing
    // The log may describe the login but must not carry the password.
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(line.find(CFtpTestServer::kPassword), std::string::npos) << line;
    }

    // The same dialog is used again: the second run must read the changed field and drop the first
    // run's lines.
    Type(*dialog, kPassword, "wrong");
    EXPECT_EQ(RunTest(*dialog), "FTP Connecting\nIncorrect Password");  // each run starts afresh
}

// Without a remote folder the test tries the login folder as a send names it; one that a send
// cannot use fails here too, and the server's bytes are shown, not obeyed.
TEST_F(TransferDlgTest, TestConnectionTriesTheLoginFolderASendWouldUse) {
    CFtpTestServer server("control-pwd");
    std::string why;
    ASSERT_TRUE(server.Start(why)) << why;
    auto dialog = Dialog();
    TypeAccount(*dialog, server);
    const QString status = RunTest(*dialog);
    EXPECT_FALSE(status.contains("passed")) << status.toStdString();
    EXPECT_TRUE(status.contains("Uploads to the login folder would fail")) << status.toStdString();
    // The doubled backslash makes this visible text, a backslash followed by x1B, and not the
    // escape byte. The next check confirms that the raw byte, which could start a terminal
    // sequence, is absent.
    EXPECT_TRUE(status.contains("\\x1B]0;owned\\x07")) << status.toStdString();
    EXPECT_FALSE(status.contains(QChar(0x1B))) << status.toStdString();
}

TEST_F(TransferDlgTest, TestConnectionToAClosedPortShowsItsFailure) {
    QTcpServer probe;
    // With no port given the system picks a free one. Its number must be read before close, after
    // which serverPort returns 0, and once closed nothing listens there.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    auto dialog = Dialog();
    Type(*dialog, kHost, QString("127.0.0.1:%1").arg(port));
    Type(*dialog, kUser, "cam");
    EXPECT_EQ(RunTest(*dialog), "FTP Connecting\nCannot connect to Internet");
}

TEST_F(TransferDlgTest, StopEndsARunningTestAndTheDialogAnswersMeanwhile) {
    // A server that accepts and never answers: only the stop request ends the login.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    auto dialog = Dialog();
    Type(*dialog, kHost, QString("127.0.0.1:%1").arg(silent.serverPort()));
    Type(*dialog, kUser, "cam");
    auto* button = dialog->findChild<QPushButton*>("testConnection");
    button->click();
    // Waits until the login is under way, so that the second click below interrupts it and does
    // not come before it.
    ASSERT_TRUE(SpinUntil([&] { return TestStatus(*dialog) == "FTP Connecting"; }));
    // The form can still be edited while the login waits.
    Type(*dialog, kRemoteDir, "pics");
    EXPECT_EQ(Text(*dialog, kRemoteDir), "pics");
    // While a test runs the same button means stop. It is disabled at once and comes back only
    // when the test has really ended, so neither a second stop nor a new test can overlap it.
    button->click();
    EXPECT_FALSE(button->isEnabled());  // until the test has ended
    ASSERT_TRUE(SpinUntil([&] { return button->text() == "&Test Connection"; }, 10000));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(TestStatus(*dialog).endsWith("Connection test stopped."))
        << TestStatus(*dialog).toStdString();
}

TEST_F(TransferDlgTest, ClosingTheDialogStopsARunningTest) {
    // A server that accepts and never answers: only the stop request ends the login.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    auto dialog = Dialog();
    Type(*dialog, kHost, QString("127.0.0.1:%1").arg(silent.serverPort()));
    Type(*dialog, kUser, "cam");
    dialog->findChild<QPushButton*>("testConnection")->click();
    ASSERT_TRUE(SpinUntil([&] { return TestStatus(*dialog) == "FTP Connecting"; }));
    Click(*dialog, kCancel);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // The condition is never true, so this just runs the event loop for a short while. A late
    // result would reach the label in that time, and the label still exists because the test owns
    // the dialog.
    SpinUntil([] { return false; }, 50);
    EXPECT_FALSE(TestStatus(*dialog).contains("FTP Connected"));
}
