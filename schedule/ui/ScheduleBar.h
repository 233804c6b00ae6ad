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

#include "schedule/ScheduleView.h"

class CSchedule;
class CScheduleList;
class IScheduleBarHost;
class QLabel;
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
    // From any thread, like the status text.
    void SetLocalFileText(const std::string& text) override;
    bool HasSelectedSchedule() const override;
    bool HasSchedules() const override;

    CScheduleList* List() const { return m_pList; }
    // A control by its id: 1059 the transfer name ... 1146 the next send time, 1092 ... 1097 the
    // buttons.
    QWidget* Control(int id) const;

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
    void ApplyStatusText();
    void UpdateButtons();
    // Takes the schedule out of the list and deletes it, evaluating first when it was active.
    void Forget(CSchedule* schedule);

    IScheduleBarHost& m_host;
    CScheduleList* m_pList = nullptr;
    std::map<int, QWidget*> m_controls;

    std::mutex m_statusMutex;
    std::string m_strStatus;
    bool m_bStatusPosted = false;
};
