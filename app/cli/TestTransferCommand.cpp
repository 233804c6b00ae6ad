// tessivo-cli test-transfer: logs in with a stored transfer and enters its remote folder, as a
// send would, so that a camera can be checked before it is left alone.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "app/FindByName.h"
#include "app/cli/StderrPrompt.h"
#include "app/cli/Subcommand.h"
#include "config/TransferStore.h"
#include "framework/LogWriter.h"
#include "framework/StatusText.h"
#include "framework/VisibleText.h"
#include "ftp/LoginCheck.h"
#include "shell/InstallPath.h"
#include "shell/SettingsStore.h"

namespace {
// What the schedule bar would show and the activity log would get, one line each; what came
// from the server or the records with its control bytes shown as the log shows them, so that a
// reply cannot steer the terminal.
class CPrintedStatus : public IStatusText {
public:
    // Goes to standard output, the same stream that CPrintedLog writes, so status and log lines
    // appear in the order in which they were reported. Failures of the command itself go to
    // standard error.
    void SetStatusText(const std::string& text) override {
        std::printf("status: %s\n", VisibleText(text).c_str());
    }
};

// One object serves both the transfer store and the login check, so anything logged while the
// records load is printed ahead of the login's lines.
class CPrintedLog : public ILogWriter {
public:
    void WriteLog(const std::string& text) override {
        std::printf("log: %s\n", VisibleText(text).c_str());
    }
};

// An empty strName means that no name was given yet, and an empty strCaFile that the stored
// setting decides.
struct Arguments {
    std::string strName;
    std::string strCaFile;
    bool bPasswordFromStdin = false;
};

// Stops at the first argument it cannot place. The name is taken once: with "cam1 cam2", cam1
// fills strName and cam2 is reported as unexpected.
bool ParseArguments(const std::vector<std::string>& args, Arguments& parsed) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An empty value counts as none. "--ca-file" at the end, or followed by an empty string,
        // matches no option branch, and its leading '-' keeps it from being taken as the name, so
        // it is reported as unexpected.
        const bool hasValue = i + 1 < args.size() && !args[i + 1].empty();
        if (arg == "--home" && hasValue) {
            // Has to happen before RunTestTransfer calls ReadInstallPath(). The 1 lets the option
            // replace a value inherited from the environment.
            setenv("TESSIVO_HOME", args[++i].c_str(), 1);
        } else if (arg == "--ca-file" && hasValue) {
            parsed.strCaFile = args[++i];
        } else if (arg == "--password-stdin") {
            parsed.bPasswordFromStdin = true;
        } else if (parsed.strName.empty() && !arg.empty() && arg[0] != '-') {
            parsed.strName = arg;
        } else {
            std::fprintf(stderr, "tessivo-cli test-transfer: unexpected argument '%s'\n",
                         VisibleText(arg).c_str());
            return false;
        }
    }
    if (parsed.strName.empty()) {
        std::fprintf(stderr, "tessivo-cli test-transfer: which transfer? (a NAME is needed)\n");
        return false;
    }
    return true;
}

// The first line of standard input, without its line end.
std::string ReadPassword() {
    // At end of input the line stays empty, and the login is then tried with an empty password.
    // getline drops the '\n' and the check below drops one '\r', so "abc\r\n" gives "abc"; spaces
    // are kept.
    std::string line;
    std::getline(std::cin, line);
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

// Loads the stored transfers, picks one by name, and hands its host, user and folder to
// CheckFtpLogin with the chosen password and CA file. The callback reports on the folder; the
// returned result decides the exit status.
int RunTestTransfer(const std::vector<std::string>& args) {
    Arguments parsed;
    if (!ParseArguments(args, parsed)) {
        return 1;
    }
    const std::string trxDir = ReadInstallPath() + "/trx";
    CStderrPrompt prompt;
    CPrintedLog log;
    CTransferStore store(trxDir, prompt, log);
    TransferList transfers;
    store.LoadTransfers(transfers, [](const std::string&) { return true; });
    CTransfer* transfer = FindByName(transfers, parsed.strName);
    if (transfer == nullptr) {
        std::fprintf(stderr, "tessivo-cli test-transfer: no transfer named '%s' in %s\n",
                     VisibleText(parsed.strName).c_str(), VisibleText(trxDir).c_str());
        return 1;
    }
    // Standard input is read only once the transfer was found, so a mistyped name fails without
    // waiting for a password. With the option given, the stored password is not used, even if the
    // line read is empty.
    const std::string password =
        parsed.bPasswordFromStdin ? ReadPassword() : transfer->m_strPassword;

    FtpSettings settings;
    // The file named here, else the one that sends trust.
    settings.strTrustedCaFile =
        !parsed.strCaFile.empty() ? parsed.strCaFile : CSettingsStore(prompt).GetTrustedCaFile();
    CPrintedStatus status;
    // The callback captures by reference and reads the transfer again, so the list it was found in
    // has to stay alive until this call returns.
    const FtpLoginCheckResult result = CheckFtpLogin(
        {transfer->m_strHost, transfer->m_strUser, password, transfer->m_strRemoteDir}, settings,
        status, log, [&](const FtpLoginCheckResult& connected) {
            // Without a remote folder in the transfer there was none to enter, so the failure
            // concerns the login folder itself. With one, say "/cam", the message names it and
            // says where uploads would go instead. Neither case returns early: the "remote
            // folder:" line is printed either way.
            if (!connected.bFolderEntered && transfer->m_strRemoteDir.empty()) {
                std::fprintf(stderr,
                             "tessivo-cli test-transfer: uploads to the login folder would fail: "
                             "%s\n",
                             VisibleText(connected.error.m_strDescription).c_str());
            } else if (!connected.bFolderEntered) {
                std::fprintf(stderr,
                             "tessivo-cli test-transfer: the remote folder '%s' could not be "
                             "entered or created; uploads would go to the login folder instead: "
                             "%s\n",
                             VisibleText(transfer->m_strRemoteDir).c_str(),
                             VisibleText(connected.error.m_strDescription).c_str());
            }
            std::printf("remote folder: %s\n", VisibleText(connected.strFolder).c_str());
        });
    // All three have to hold. A login that enters its folder but gets no data connection returns
    // 1, because an upload needs that connection as well, even though the "remote folder:" line
    // may already have been printed.
    return result.bLoggedIn && result.bFolderEntered && result.bDataConnection ? 0 : 1;
}
}  // namespace

// Leaves takesSignals false, so SIGINT or SIGTERM ends the check as the signal does by itself,
// without an exit path of its own.
Subcommand TestTransferCommand() {
    return {"test-transfer", "log in with a stored transfer and enter its remote folder",
            "tessivo-cli test-transfer NAME [--home DIR] [--ca-file FILE] [--password-stdin]\n\n"
            "Loads the transfer NAME from the base folder (DIR, else $TESSIVO_HOME, else\n"
            "~/.local/share/Brenlo/Tessivo), logs in to its FTP server as a send does, changes to\n"
            "its remote folder (creating it when missing), lists it over a data connection opened\n"
            "as an upload opens one, and disconnects. Prints the texts the\n"
            "status field would show (\"status: ...\") and the lines the activity log would get\n"
            "(\"log: ...\"), then \"remote folder: \" and the folder uploads would go to.\n"
            "--ca-file trusts the certificates in FILE besides the system's, for ftpes:// and\n"
            "ftps:// servers; without it the Trusted CA File setting that sends use is taken.\n"
            "--password-stdin reads the password from the first line of standard input instead\n"
            "of the transfer file (for transfers that do not keep it).\n"
            "Exit status 0 only when the login, the remote folder and the listing worked.\n",
            RunTestTransfer};
}
