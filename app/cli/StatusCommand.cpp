// tessivo-cli status: asks the program running for a base folder (run or the desktop program)
// how it is doing, over its own user-only socket. The program answers from what it holds, so
// asking never holds it up.
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

#include "app/HeadlessRunner.h"
#include "app/InstanceGuard.h"
#include "app/cli/HeadlessSending.h"
#include "app/cli/Subcommand.h"
#include "framework/VisibleText.h"
#include "shell/InstallPath.h"

namespace {
// A status of its own lets a script tell "no program runs" (3) from the other failures, which
// return 1. The usage text below promises the same number, so the two have to change together.
constexpr int kNoneRunning = 3;

// The answer comes from another process, so a key may be missing or hold something other than a
// string. toString() then gives an empty string, and the line prints with a gap instead of
// failing.
std::string Visible(const QJsonValue& value) {
    return VisibleText(value.toString().toStdString());
}

// Reads the object by key, so a renamed key raises no error here: it turns into an empty text,
// "no" or 0. The keys are the ones the usage text lists for --json.
void PrintPlain(const QJsonObject& report) {
    const QJsonObject camera = report["camera"].toObject();
    const std::string name = Visible(camera["name"]);
    std::printf(
        "Program:          %s, process %lld, since %s\n", Visible(report["program"]).c_str(),
        static_cast<long long>(report["pid"].toInteger()), Visible(report["started"]).c_str());
    std::printf("Base folder:      %s\n", Visible(report["base_folder"]).c_str());
    std::printf("Camera:           %s, %s\n", name.empty() ? "(none)" : name.c_str(),
                camera["connected"].toBool() ? "connected" : "not connected");
    const std::string transfer = Visible(report["current_transfer"]);
    std::printf("Current transfer: %s\n", transfer.empty() ? "(none)" : transfer.c_str());
    std::printf("Next send:        %s\n", Visible(report["next_send"]).c_str());
    std::printf("Sending now:      %s\n", report["sending"].toBool() ? "yes" : "no");
    // A null value and an absent key both fail isObject(), so either prints "none since start"
    // rather than a line of empty fields.
    if (report["last_upload"].isObject()) {
        const QJsonObject last = report["last_upload"].toObject();
        std::printf("Last upload:      %s, %s, %s\n", Visible(last["name"]).c_str(),
                    Visible(last["time"]).c_str(), Visible(last["result"]).c_str());
    } else {
        std::printf("Last upload:      none since start\n");
    }
    std::printf("Since start:      %d landed, %d failed\n", report["uploads"].toInt(),
                report["failures"].toInt());
}

// Control runs from the options to the question to the printing, and each failure returns at once
// with its reason on standard error. Standard output therefore carries nothing but an answer that
// was received and parsed.
int RunStatus(const std::vector<std::string>& args) {
    bool testPattern = false;
    std::vector<std::string> rest;
    std::string why;
    // The loop below knows only --json, so --home has to be taken here, before ReadInstallPath()
    // settles which folder is meant.
    if (!TakeCommonOptions(args, testPattern, rest, why)) {
        std::fprintf(stderr, "tessivo-cli status: %s\n", why.c_str());
        return 1;
    }
    bool json = false;
    for (const std::string& arg : rest) {
        if (arg == "--json") {
            json = true;
        } else {
            std::fprintf(stderr, "tessivo-cli status: unexpected argument '%s'\n",
                         VisibleText(arg).c_str());
            return 1;
        }
    }
    // The shared option parser accepts --test-pattern for commands that capture. This one only
    // asks, so it refuses the option instead of ignoring it.
    if (testPattern) {
        std::fprintf(stderr, "tessivo-cli status: unexpected argument '--test-pattern'\n");
        return 1;
    }
    const std::string baseDir = ReadInstallPath();
    CInstanceGuard guard(CHeadlessRunner::kDesktopInstanceName);
    std::string answer;
    // Only Answered leaves the switch by break, so the code after it can rely on having an answer
    // to parse.
    switch (guard.AskStatus(answer)) {
        case CInstanceGuard::AskResult::NoneRunning:
            std::fprintf(stderr, "tessivo-cli status: no Tessivo program runs for %s\n",
                         VisibleText(baseDir).c_str());
            return kNoneRunning;
        case CInstanceGuard::AskResult::NoAnswer:
            std::fprintf(stderr,
                         "tessivo-cli status: the program of %s runs but did not answer in time\n",
                         VisibleText(baseDir).c_str());
            return 1;
        case CInstanceGuard::AskResult::Answered:
            break;
    }
    // Parsed even for --json, so a script gets exit status 1 instead of unusable text. A bare
    // array such as [1] is valid JSON but is refused too, as it is no object.
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(answer));
    if (!document.isObject()) {
        std::fprintf(stderr, "tessivo-cli status: the program's answer could not be read\n");
        return 1;
    }
    if (json) {
        std::printf("%s\n", answer.c_str());
    } else {
        PrintPlain(document.object());
    }
    return 0;
}
}  // namespace

// Both flags at the end of Subcommand stay false, so RunInApplication creates the QCoreApplication
// before RunStatus is called.
Subcommand StatusCommand() {
    return {"status", "how the running program of a base folder is doing",
            "tessivo-cli status [--home DIR] [--json]\n\n"
            "Asks the program that runs for the base folder (DIR, else $TESSIVO_HOME, else\n"
            "~/.local/share/Brenlo/Tessivo): tessivo-cli run or the desktop program, over its\n"
            "own socket that only this user can reach. Prints its camera and whether it is\n"
            "connected, the current transfer, the next send time, the last upload (remote name,\n"
            "time, landed or failed), the uploads that landed and failed since it started, and\n"
            "whether a send runs now. The program answers from what it already holds and is\n"
            "never held up. --json prints the answer as one JSON object for scripts and\n"
            "monitoring: program, pid, base_folder, started, camera {name, connected},\n"
            "current_transfer, next_send, sending, last_upload {name, time, result} or null,\n"
            "uploads, failures (times in local ISO 8601). Exit status 0 with an answer, 3 when\n"
            "no program runs for the base folder, 1 when it did not answer in 3 seconds.\n",
            RunStatus};
}
