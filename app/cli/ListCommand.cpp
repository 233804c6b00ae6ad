// tessivo-cli list: the stored transfers, schedules and annotations as start-up loads them, and
// what start-up's schedule evaluation makes of them. It is the program's own start-up, read-only.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/HeadlessRunner.h"
#include "app/cli/StderrPrompt.h"
#include "app/cli/Subcommand.h"
#include "framework/VisibleText.h"

namespace {
// Text goes through VisibleText, which shows control bytes escaped, so a line break inside a
// stored field cannot split its line in two.
void Line(const char* field, const std::string& value) {
    std::printf("%s: %s\n", field, VisibleText(value).c_str());
}

// Numbers and flags reach this overload by integral conversion, so a true flag prints as 1. A
// literal or char array goes to the other one, because it converts to std::string but not to long
// long.
void Line(const char* field, long long value) {
    std::printf("%s: %lld\n", field, value);
}

// Fields are printed under their member names. The record's name comes out twice, first as the
// heading that starts a new record and again as a field. A password of eight bytes shows as
// "length 8", an empty one as "length 0".
void PrintTransfer(const CTransfer& t) {
    Line("Transfer", t.m_strName);
    Line("m_bSavePassword", t.m_bSavePassword);
    Line("m_bSaveLocally", t.m_bSaveLocally);
    Line("m_bAnnotate", t.m_bAnnotate);
    Line("m_strRemoteFile", t.m_strRemoteFile);
    Line("m_strRemoteDir", t.m_strRemoteDir);
    Line("m_strReserved1", t.m_strReserved1);
    Line("m_nRemoteCounter", t.m_nRemoteCounter);
    Line("m_strLocalFile", t.m_strLocalFile);
    Line("m_strLocalDir", t.m_strLocalDir);
    Line("m_strReserved2", t.m_strReserved2);
    Line("m_nLocalCounter", t.m_nLocalCounter);
    // Never the password itself.
    Line("m_strPassword", "length " + std::to_string(t.m_strPassword.size()));
    Line("m_strUser", t.m_strUser);
    Line("m_strName", t.m_strName);
    Line("m_strHost", t.m_strHost);
    Line("m_strAnnotation", t.m_strAnnotation);
    Line("m_nRemoteMax", t.m_nRemoteMax);
    Line("m_nLocalMax", t.m_nLocalMax);
}

// The heading is followed by one row of six columns separated by tabs. The two stored names pass
// through VisibleText, so a tab inside a name is shown escaped and cannot shift the columns after
// it.
void PrintSchedule(const CSchedule& s) {
    Line("Schedule", s.m_strName);
    // The schedule bar's columns.
    std::printf("%s\t%s\t%s\t%s\t%s\t%s\n", VisibleText(s.m_strName).c_str(),
                VisibleText(s.m_strTransfer).c_str(), s.GetStartText().c_str(),
                s.GetStopText().c_str(), s.GetIntervalText().c_str(), s.GetDaysText().c_str());
    Line("active", s.m_bActive);
}

// The font's fields come from the nested LOGFONT and are printed between the annotation's colour
// and its caption.
void PrintAnnotation(const CAnnotation& a) {
    const LOGFONT& f = a.m_font;
    Line("Annotation", a.m_strName);
    char color[16];
    // The colour is fixed at eight hexadecimal digits, so 255 prints as 0x000000FF. With "0x" and
    // the closing null that takes 11 of the 16 bytes.
    std::snprintf(color, sizeof color, "0x%08X", static_cast<unsigned>(a.m_crText));
    Line("m_crText", color);
    Line("lfHeight", f.lfHeight);
    Line("lfWidth", f.lfWidth);
    Line("lfEscapement", f.lfEscapement);
    Line("lfOrientation", f.lfOrientation);
    Line("lfWeight", f.lfWeight);
    Line("lfItalic", f.lfItalic);
    Line("lfUnderline", f.lfUnderline);
    Line("lfStrikeOut", f.lfStrikeOut);
    Line("lfCharSet", f.lfCharSet);
    Line("lfOutPrecision", f.lfOutPrecision);
    Line("lfClipPrecision", f.lfClipPrecision);
    Line("lfQuality", f.lfQuality);
    Line("lfPitchAndFamily", f.lfPitchAndFamily);
    Line("lfFaceName", f.lfFaceName);
    Line("m_strCaption", a.m_strCaption);
    Line("m_nCaptionH", a.m_nCaptionH);
    Line("m_nCaptionV", a.m_nCaptionV);
    Line("m_nStampH", a.m_nStampH);
    Line("m_nStampV", a.m_nStampV);
    Line("m_nStampFormat", a.m_nStampFormat);
    Line("m_strName", a.m_strName);
    Line("m_strLogo", a.m_strLogo);
}

// Every record in list order.
void PrintRecords(const CTessivoApp& app) {
    for (const auto& t : app.m_pTransfers) {
        PrintTransfer(*t);
    }
    for (const auto& s : app.m_pSchedules) {
        PrintSchedule(*s);
    }
    for (const auto& a : app.m_pAnnotations) {
        PrintAnnotation(*a);
    }
    // The read-only start-up collects here the files it would have written, so the listing can
    // name them while the disk stays untouched.
    for (const std::string& path : app.m_pendingWrites) {
        Line("Would store", path);
    }
}

// Then the current records' names, empty when there is none.
void PrintCurrent(const CTessivoApp& app) {
    // The current schedule is kept as a name and has to be looked up, whereas the transfer and the
    // annotation are held as pointers. A stored name that finds no schedule therefore prints as
    // empty, just like no name at all.
    const CSchedule* schedule = app.FindSchedule(app.m_strCurrentSchedule);
    Line("Current Transfer", app.m_pCurrentTransfer ? app.m_pCurrentTransfer->m_strName : "");
    Line("Current Annotation", app.m_pCurrentAnnotation ? app.m_pCurrentAnnotation->m_strName : "");
    Line("Current Schedule", schedule ? schedule->m_strName : "");
}

// All arguments are checked before anything is loaded, so a bad one gives status 1 and no partial
// listing. A --home without a folder, or with an empty one, fails the first test and is reported
// as unexpected. If --home is repeated, the last folder counts.
int RunList(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--home" && i + 1 < args.size() && !args[i + 1].empty()) {
            const std::string home = args[++i];
            // Listing nothing for a mistyped folder would look like a folder without records.
            std::error_code ec;
            // With the error_code this form does not throw: a missing or unreachable path just
            // yields false and is reported below.
            if (!std::filesystem::is_directory(home, ec)) {
                std::fprintf(stderr, "tessivo-cli list: %s is not a folder\n",
                             VisibleText(home).c_str());
                return 1;
            }
            // The folder is handed over through the environment, so it must be set before the
            // runner starts and loads the records.
            setenv("TESSIVO_HOME", home.c_str(), 1);
        } else {
            std::fprintf(stderr, "tessivo-cli list: unexpected argument '%s'\n",
                         VisibleText(args[i]).c_str());
            return 1;
        }
    }
    // The runner is given this prompt, so it is declared first and destroyed last.
    CStderrPrompt prompt;
    // ReadOnly is what lets the real start-up run here without storing anything; another mode
    // could change the records being listed.
    CHeadlessRunner runner(prompt, StartMode::ReadOnly);
    if (!runner.Start({})) {
        // Finish is called after a failed start too. Its result is dropped, since the status is 1
        // in any case.
        runner.Finish();
        return 1;
    }
    PrintRecords(runner.App());
    PrintCurrent(runner.App());
    // Last, what the evaluation left in the schedule bar and the timer.
    const std::optional<int> period = runner.ScheduleTimerPeriod();
    Line("Next Send Time", runner.NextSendTime());
    // The optional keeps "no timer" apart from a delay of zero: an empty one prints "none", a zero
    // prints "0 ms".
    Line("Timer", period ? std::to_string(*period) + " ms" : "none");
    // Called last because the app's records are still read above; its result becomes the exit
    // status.
    return runner.Finish();
}
}  // namespace

Subcommand ListCommand() {
    return {"list", "print the stored transfers, schedules and annotations",
            "tessivo-cli list [--home DIR]\n\n"
            "Loads the transfers, schedules and annotations of the base folder (DIR, else\n"
            "$TESSIVO_HOME, else ~/.local/share/Brenlo/Tessivo) as the program does at start-up\n"
            "and prints them in list order: \"Transfer: NAME\" with one \"field: value\" line per\n"
            "field (the password as its length only), \"Schedule: NAME\" with its schedule-bar\n"
            "columns separated by tabs and \"active: 0\" or \"1\", \"Annotation: NAME\" with its\n"
            "fields, \"Would store: PATH\" for each file start-up would write (list itself\n"
            "writes nothing), then the current transfer, annotation and schedule. Last, after\n"
            "one schedule evaluation as at start-up, \"Next Send Time: \" with the schedule\n"
            "bar's text for it and \"Timer: N ms\" with the delay the schedule timer would be\n"
            "armed with, or \"Timer: none\". Messages that start-up would show in a box go to\n"
            "standard error. Control bytes in the texts are shown as \\xNN and a backslash as\n"
            "\\\\. A DIR that is not a folder is an error.\n",
            RunList};
}
