#pragma once
// The Transfer Entry dialog: the widgets of TransferDlg.ui bound to CTransferEntry, and Test
// Connection, which logs in with what the form holds on a worker thread.
#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "framework/UiThread.h"
#include "framework/WorkerThread.h"

class CTransferEntry;
class IConnectionTest;

namespace Ui {
class TransferDlg;
}

class CTransferDlg : public QDialog {
    Q_OBJECT
public:
    struct Services {
        // Shows the Annotation dialog modally; true when it closed with OK. None: the button
        // does nothing.
        std::function<bool()> editAnnotation;
        // None: Test Connection is disabled.
        IConnectionTest* connectionTest = nullptr;
    };

    // Opens the logic on the current transfer.
    CTransferDlg(CTransferEntry& entry, Services services, QWidget* parent = nullptr);
    ~CTransferDlg() override;

    void done(int result) override;

private:
    void Connect();
    // The widgets' values into the form, and the form (with the lists) into the widgets.
    void ReadControls();
    void ShowForm();
    void ApplyEnableRules();
    // Reads the controls, runs the step of the logic, shows its form and its focus.
    void Step(void (CTransferEntry::*step)());
    void SetAllEnabled(bool enabled);

    void OnOk();
    void OnEditAnnotation();
    void OnTestConnection();
    void StopTest();
    void ShowTestStatus(const QString& text);
    void KeepTestLinesInPlace();
    void TestEnded();

    CTransferEntry& m_entry;
    Services m_services;
    std::unique_ptr<Ui::TransferDlg> m_pUi;
    bool m_bShowing = false;  // the form is being written into the widgets
    CWorkerThread m_testThread;
    bool m_bTesting = false;
    CUiPoster m_poster;
};
