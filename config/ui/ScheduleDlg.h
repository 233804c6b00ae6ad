#pragma once
// The Schedule Entry dialog: the widgets of ScheduleDlg.ui bound to CScheduleEntry.
#include <QDialog>
#include <memory>

#include "config/ScheduleEntry.h"

class QLineEdit;
class QScrollBar;

namespace Ui {
class ScheduleDlg;
}

class CScheduleDlg : public QDialog {
    Q_OBJECT
public:
    // Opens the logic on the schedule, or in its New state for none.
    CScheduleDlg(CScheduleEntry& logic, const CSchedule* shown, QWidget* parent = nullptr);
    ~CScheduleDlg() override;

    // Shows the dialog modally; true when it closed with OK.
    static bool Edit(CScheduleEntry& logic, const CSchedule* shown, QWidget* parent);

    // The control with that id.
    QWidget* Control(int id) const;

private:
    void Connect();
    void BindSpin(QLineEdit* number, QScrollBar* spin, int lowest, int highest);
    void ReadControls();
    void ShowForm();
    void Focus(ScheduleControl control);

    void OnOk();
    void OnNew();
    void OnDelete();
    void OnEditTransfer();

    CScheduleEntry& m_logic;
    std::unique_ptr<Ui::ScheduleDlg> m_pUi;
    // Set while the form is written into the widgets, so that their signals stay out.
    bool m_bShowing = false;
};
