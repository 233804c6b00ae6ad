#pragma once
// The schedule bar: on the left the list of schedules with the buttons Add..., Modify...,
// Remove, Clear All and Help...; on the right the "Transfer Information" panel with the status
// field and the "Next Send Time" of the active schedule. Two layouts: the small one for a
// 640 x 480 screen and the normal one.
#include <QString>
#include <QWidget>
#include <map>
#include <mutex>
#include <string>

#include "framework/UiThread.h"
#include "schedule/ScheduleView.h"

class CSchedule;
class CScheduleList;
class IScheduleBarHost;
class QLabel;
class QProgressBar;
class QPushButton;

class CScheduleBar : public QWidget, public IScheduleView {
    Q_OBJECT
public:
    CScheduleBar(IScheduleBarHost& host, bool smallScreen, QWidget* parent = nullptr);

    // IScheduleView
    void FillScheduleList() override;
    void ShowTransferInfo() override;
    // From any thread: the latest text wins; a caller off the user-interface thread only hands
    // it over and never waits.
    void SetStatusText(const std::string& text) override;
    // From any thread, like the status text: the reason goes on the line below the field and
    // into its tooltip, and the text stays through the schedule evaluations until the next
    // status comes.
    void SetErrorStatus(const std::string& text, const std::string& reason) override;
    // The bar shows once the upload has taken a second.
    void ShowUploadProgress(int64_t sent, int64_t total, int64_t elapsedMs) override;
    void ShowUploadDone(const std::string& remoteName, std::time_t when, bool landed) override;
    // From any thread, like the status text.
    void SetLocalFileText(const std::string& text) override;
    bool HasSelectedSchedule() const override;
    bool HasSchedules() const override;

    CScheduleList* List() const { return m_pList; }
    // A control by its id: 1059 the transfer name ... 1146 the next send time, 1092 ... 1097 the
    // buttons.
    QWidget* Control(int id) const;
    // The line under the status field with a failure's reason; the last upload's name and time,
    // this run's counts, and the bar of an upload under way.
    QLabel* ReasonLine() const { return m_pReason; }
    QLabel* LastUpload() const { return m_pLastUpload; }
    QLabel* UploadCounts() const { return m_pCounts; }
    QProgressBar* UploadProgress() const { return m_pProgress; }

    // The buttons' actions.
    void OnAdd();
    void OnModify();
    void OnRemove();
    void OnClearAll();
    void OnHelp();
    // A click on the state image of the row whose first cell is name.
    void OnToggleMark(const std::string& name);
    void OnDoubleClickRow();
    void OnDoubleClickEmptySpace();

private:
    QLabel* AddText(int id, const QString& text);
    QPushButton* AddButton(int id, const QString& text, void (CScheduleBar::*action)());
    void SetText(int id, const std::string& text);
    void SetStatus(const std::string& text, const std::string& reason, bool error);
    void ApplyStatusText();
    void UpdateButtons();
    // Takes the schedule out of the list and deletes it, evaluating first when it was active.
    void Forget(CSchedule* schedule);

    IScheduleBarHost& m_host;
    CScheduleList* m_pList = nullptr;
    std::map<int, QWidget*> m_controls;
    QLabel* m_pReason = nullptr;
    QLabel* m_pLastUpload = nullptr;
    QLabel* m_pCounts = nullptr;
    QProgressBar* m_pProgress = nullptr;

    std::mutex m_statusMutex;
    std::string m_strStatus;
    std::string m_strReason;
    // The status is a failure's: an evaluation's "Disconnected" does not replace it.
    bool m_bStatusError = false;
    // The text shown came while a send ran. User-interface thread.
    bool m_bSendSaidLast = false;
    bool m_bStatusPosted = false;

    // This run's uploads.
    int m_nUploads = 0;
    int m_nFailures = 0;
    // Texts from other threads; dropped once the bar is gone.
    CUiPoster m_poster;
};
