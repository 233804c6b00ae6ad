#pragma once
// What the Transfer Entry and Annotation dialogs ask of the application: the settings that name
// the current records, the schedule bar, the schedule evaluation, help pages, and what the FTP
// layer cannot send.
#include "annotation/AnnotationEntry.h"
#include "config/TransferEntry.h"

class CTessivoApp;

class CRecordDialogHost : public ITransferEntryHost, public IAnnotationEntryHost {
public:
    explicit CRecordDialogHost(CTessivoApp& app) : m_app(app) {}

    std::vector<std::string> AnnotationNames() override;
    void SetCurrentTransferSetting(const std::string& name) override;
    std::string GetCurrentAnnotationSetting() override;
    void SetCurrentAnnotationSetting(const std::string& name) override;
    void ShowTransferInfo() override;
    void FillScheduleList() override;
    void Reschedule() override;
    void OpenHelp(const std::string& page) override;
    bool IsSendingTransfer(const std::string& name) override;
    std::string FtpTextRefusal(const std::string& what, const std::string& text) override;

private:
    CTessivoApp& m_app;
};
