#pragma once
// What the schedule bar and the Schedule Entry dialog need from the desktop program: the
// application's records, settings and evaluation, the dialog itself, help and the main window's
// progress animation.
#include <functional>
#include <string>

#include "config/ScheduleEntry.h"
#include "config/ScheduleStore.h"
#include "schedule/ScheduleBarHost.h"

class CMainFrame;
class CTessivoApp;

class CScheduleHost : public IScheduleBarHost, public IScheduleEntryHost {
public:
    CScheduleHost(CTessivoApp& app, CMainFrame& frame);

    // How Edit Transfer shows the Transfer Entry dialog on the current transfer; true when it
    // closed with OK. Without one the button does nothing.
    void SetTransferDialog(std::function<bool()> show) { m_showTransferDialog = std::move(show); }

    // IScheduleBarHost
    ScheduleList& Schedules() override;
    CSchedule* ActiveSchedule() override;
    CTransfer* CurrentTransfer() override;
    bool IsSending() override;
    CSchedule* FindSchedule(const std::string& name) override;
    void SetCurrentSchedule(const std::string& name) override;
    void StopScheduleTimer() override;
    void Reschedule() override;
    bool EditSchedule(CSchedule* schedule) override;
    bool DeleteScheduleFile(const CSchedule& schedule) override;
    std::string ScheduleFilePath(const CSchedule& schedule) override;
    void ShowHelp() override;
    void RunProgressAnimation(const std::string& text) override;
    IPrompt& Prompt() override;

    // IScheduleEntryHost
    int32_t GetUseRas() override;
    void FillScheduleList() override;
    void ShowHelpPage(const std::string& page) override;
    bool EditTransfer(const std::string& name) override;
    std::string CurrentTransferSetting() override;
    std::string CurrentScheduleSetting() override;

private:
    // The schedule folder is known only once start-up has made it.
    CScheduleStore Store();

    CTessivoApp& m_app;
    CMainFrame& m_frame;
    std::function<bool()> m_showTransferDialog;
};
