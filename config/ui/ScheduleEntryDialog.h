#pragma once
// The Schedule Entry dialog: the widgets of ScheduleEntryDialog.ui bound to CScheduleEntryLogic.
#include <QDialog>
#include <memory>

#include "config/ScheduleEntryLogic.h"

class QLineEdit;
class QScrollBar;

namespace Ui {
class ScheduleEntryDialog;
}

class CScheduleEntryDialog : public QDialog {
    Q_OBJECT
public:
    // Opens the logic on the schedule, or in its New state for none.
    CScheduleEntryDialog(CScheduleEntryLogic& logic, const CSchedule* shown,
                         QWidget* parent = nullptr);
    ~CScheduleEntryDialog() override;

    // Shows the dialog modally; true when it closed with OK.
    static bool Edit(CScheduleEntryLogic& logic, const CSchedule* shown, QWidget* parent);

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

    CScheduleEntryLogic& m_logic;
    std::unique_ptr<Ui::ScheduleEntryDialog> m_ui;
    // Set while the form is written into the widgets, so that their signals stay out.
    bool m_bShowing = false;
};
