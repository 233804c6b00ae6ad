// tessivo-cli list: the stored transfers, schedules and annotations as start-up loads them, and
// what start-up's schedule evaluation makes of them.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/FindByName.h"
#include "app/RecordLists.h"
#include "app/cli/StderrPrompt.h"
#include "app/cli/Subcommand.h"
#include "framework/LogWriter.h"
#include "framework/VisibleText.h"
#include "schedule/NextSendText.h"
#include "schedule/ScheduleClock.h"
#include "schedule/ScheduleTimerControl.h"
#include "schedule/ScheduleView.h"
#include "schedule/Scheduler.h"
#include "shell/InstallPath.h"
#include "shell/SettingsStore.h"

namespace {
// Start-up would log its error boxes; here their text already went to standard error.
class CNoLog : public ILogWriter {
public:
    void WriteLog(const std::string&) override {}
};

struct LoadedRecords {
    AnnotationList annotations;
    TransferList transfers;
    ScheduleList schedules;
    CAnnotation* currentAnnotation = nullptr;
    CTransfer* currentTransfer = nullptr;
    CSchedule* currentSchedule = nullptr;
    // The files start-up would write; list itself writes nothing.
    std::vector<std::string> pendingWrites;
};

// The loading steps of start-up, in its order, reading the settings as it does.
void LoadAsStartUp(LoadedRecords& records, IPrompt& prompt) {
    const std::string base = ReadInstallPath();
    CSettingsStore settings(prompt);
    CNoLog log;
    const std::string currentSchedule = settings.GetCurrentSchedule();
    LoadRecordLists({base + "/ann", base + "/trx", base + "/sch"}, currentSchedule,
                    records.annotations, records.transfers, records.schedules, prompt, log,
                    &records.pendingWrites);
    records.currentAnnotation = FindByName(records.annotations, settings.GetCurrentAnnotation());
    records.currentTransfer = FindByName(records.transfers, settings.GetCurrentTransfer());
    records.currentSchedule = FindByName(records.schedules, currentSchedule);
}

// Texts come from files anyone may have made: a line break or an escape sequence in a name must
// neither forge a line nor reach the terminal.
void Line(const char* field, const std::string& value) {
    std::printf("%s: %s\n", field, VisibleText(value).c_str());
}

void Line(const char* field, long long value) {
    std::printf("%s: %lld\n", field, value);
}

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

void PrintSchedule(const CSchedule& s) {
    Line("Schedule", s.m_strName);
    // The schedule bar's columns.
    std::printf("%s\t%s\t%s\t%s\t%s\t%s\n", VisibleText(s.m_strName).c_str(),
                VisibleText(s.m_strTransfer).c_str(), s.GetStartText().c_str(),
                s.GetStopText().c_str(), s.GetIntervalText().c_str(), s.GetDaysText().c_str());
    Line("active", s.m_bActive);
}

void PrintAnnotation(const CAnnotation& a) {
    const LOGFONT& f = a.m_font;
    Line("Annotation", a.m_strName);
    char color[16];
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
void PrintRecords(const LoadedRecords& records) {
    for (const auto& t : records.transfers) {
        PrintTransfer(*t);
    }
    for (const auto& s : records.schedules) {
        PrintSchedule(*s);
    }
    for (const auto& a : records.annotations) {
        PrintAnnotation(*a);
    }
}

void PrintPendingWrites(const LoadedRecords& records) {
    for (const std::string& path : records.pendingWrites) {
        Line("Would store", path);
    }
}

// Last: the current records' names, empty when there is none.
void PrintCurrent(const LoadedRecords& records) {
    Line("Current Transfer", records.currentTransfer ? records.currentTransfer->m_strName : "");
    Line("Current Annotation",
         records.currentAnnotation ? records.currentAnnotation->m_strName : "");
    Line("Current Schedule", records.currentSchedule ? records.currentSchedule->m_strName : "");
}

// The schedule timer as the evaluation would arm it.
class CArmedTimer : public IScheduleTimerControl {
public:
    void StopScheduleTimer() override { m_armed.reset(); }
    void SetScheduleTimer(int milliseconds) override { m_armed = milliseconds; }
    std::optional<int> m_armed;
};

// The schedule bar's "Next Send Time" field as the evaluation would leave it.
class CNextSendField : public IScheduleView {
public:
    explicit CNextSendField(CSchedule*& activeSchedule) : m_activeSchedule(activeSchedule) {}
    void FillScheduleList() override { m_strText = NextSendText(m_activeSchedule); }
    std::string m_strText;

private:
    CSchedule*& m_activeSchedule;
};

void PrintEvaluation(LoadedRecords& records) {
    CSchedule* activeSchedule = nullptr;
    CArmedTimer timer;
    CNextSendField field(activeSchedule);
    CScheduler(records.schedules, activeSchedule, SystemScheduleClock(), timer, field).Reschedule();
    Line("Next Send Time", field.m_strText);
    Line("Timer", timer.m_armed ? std::to_string(*timer.m_armed) + " ms" : "none");
}

int RunList(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--home" && i + 1 < args.size() && !args[i + 1].empty()) {
            const std::string home = args[++i];
            // Listing nothing for a mistyped folder would look like a folder without records.
            std::error_code ec;
            if (!std::filesystem::is_directory(home, ec)) {
                std::fprintf(stderr, "tessivo-cli list: %s is not a folder\n",
                             VisibleText(home).c_str());
                return 1;
            }
            setenv("TESSIVO_HOME", home.c_str(), 1);
        } else {
            std::fprintf(stderr, "tessivo-cli list: unexpected argument '%s'\n",
                         VisibleText(args[i]).c_str());
            return 1;
        }
    }
    CStderrPrompt prompt;
    LoadedRecords records;
    LoadAsStartUp(records, prompt);
    PrintRecords(records);
    PrintPendingWrites(records);
    PrintCurrent(records);
    PrintEvaluation(records);
    return 0;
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
