/*
 * Edits a transfer through CTransferEntry and can test its connection meanwhile. Handlers copy the
 * widgets into the logic's form, call one step of the logic and write the form back; m_bShowing
 * marks that writing so that it is not taken for input. The test works on a copy of the form's
 * values on m_testThread, and its texts and its end come back to the user-interface thread through
 * m_poster. Closing or destroying the dialog asks the test to stop and waits up to five seconds
 * for it.
 */
#include "config/ui/TransferDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

#include "config/ConnectionTest.h"
#include "config/TransferEntry.h"
#include "framework/StatusText.h"
#include "framework/UiThread.h"
#include "framework/ui/DialogBinding.h"
#include "ui_TransferDlg.h"

using namespace TransferCtl;

namespace {
// Status texts of the test, handed to the dialog on the user-interface thread.
class CPostedStatus : public IStatusText {
public:
    explicit CPostedStatus(std::function<void(const std::string&)> post)
        : m_post(std::move(post)) {}
    // Runs on the thread that reports, here the worker, so m_post must itself do the handing over.
    void SetStatusText(const std::string& text) override { m_post(text); }

private:
    std::function<void(const std::string&)> m_post;
};

// Items keep the order of kExtensions, so the index of the box can serve directly as the extension
// index in the form.
void FillExtensions(QComboBox* list) {
    list->clear();
    for (const char* extension : CTransferEntry::kExtensions) {
        list->addItem(extension);
    }
}

void FillNames(QComboBox* box, const std::vector<std::string>& names) {
    box->clear();
    for (const std::string& name : names) {
        box->addItem(ToText(name));
    }
}

// A spin button beside its number box: moving one moves the other.
void BindSpin(QLineEdit* number, QScrollBar* spin, const bool& showing) {
    // Nine digits at most keep the number within an int, so toInt cannot overflow; an empty box is
    // allowed too.
    number->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,9}"), number));
    // The flag is captured by reference because it changes after the binding, so callers must pass
    // a variable that lives as long as the connection, such as the dialog's member.
    QObject::connect(spin, &QScrollBar::valueChanged, number, [number, &showing](int value) {
        if (!showing) {
            number->setText(QString::number(value));
        }
    });
    QObject::connect(number, &QLineEdit::textEdited, spin, [spin](const QString& text) {
        const int value = text.toInt();
        // A number outside the bar's range stays in the box and leaves the bar where it was; the
        // next move of the bar then replaces it. textEdited is sent for typing only, not for
        // setText, which is why ShowForm calls ShowSpin.
        if (value >= spin->minimum() && value <= spin->maximum()) {
            const QSignalBlocker block(spin);
            spin->setValue(value);
        }
    });
}

void ShowSpin(QScrollBar* spin, const std::string& digits) {
    const QSignalBlocker block(spin);
    // A number beyond the range puts the bar at its nearest end, and the blocker keeps that end
    // value from being written over the number in the box.
    spin->setValue(std::clamp(ToText(digits).toInt(), spin->minimum(), spin->maximum()));
}
}  // namespace

CTransferDlg::CTransferDlg(CTransferEntry& entry, Services services, QWidget* parent)
    : QDialog(parent),
      m_entry(entry),
      m_services(std::move(services)),
      m_pUi(std::make_unique<Ui::TransferDlg>()) {
    m_pUi->setupUi(this);
    FillExtensions(m_pUi->id1136);
    FillExtensions(m_pUi->id1141);
    BindSpin(m_pUi->id1229, m_pUi->id1142, m_bShowing);
    BindSpin(m_pUi->id1143, m_pUi->id1144, m_bShowing);
    m_pUi->testConnection->setEnabled(m_services.connectionTest != nullptr);
    m_pUi->id1130->setPlaceholderText(tr("ftp.example.org or ftp.example.org:2121"));
    m_pUi->id1130->setToolTip(
        tr("The server: a host name or address, with :port for another port than 21.\n"
           "ftpes://, ftps:// or sftp:// before it chooses a secure protocol."));
    KeepTestLinesInPlace();
    Connect();
    // Must come before ShowForm and Focus, which read the state the logic holds.
    m_entry.Open();
    ShowForm();
    FocusControl(*this, m_entry.Focus());
}

// Covers a dialog destroyed without being closed through done; the worker's posted calls use this
// dialog.
CTransferDlg::~CTransferDlg() {
    StopTest();
}

void CTransferDlg::Connect() {
    connect(m_pUi->id1129, &QComboBox::activated, this, [this](int index) {
        // ShowForm overwrites every input, so whatever was typed has to be in the form first or it
        // would be lost.
        ReadControls();
        m_entry.SelectName(index);
        ShowForm();
    });
    connect(m_pUi->id1136, &QComboBox::activated, this, [this](int index) {
        ReadControls();
        m_entry.SelectRemoteExtension(index);
        ShowForm();
    });
    connect(m_pUi->id1141, &QComboBox::activated, this, [this](int index) {
        ReadControls();
        m_entry.SelectLocalExtension(index);
        ShowForm();
    });
    for (QCheckBox* box : {m_pUi->id1178, m_pUi->id1222, m_pUi->id1140, m_pUi->id1009}) {
        connect(box, &QCheckBox::toggled, this, [this] {
            // setChecked sends toggled too. Without the guard, ticking id1178 in ShowForm would
            // read the old number still in id1229 back into strRemoteTo just before that field is
            // shown.
            if (!m_bShowing) {
                ReadControls();
                ApplyEnableRules();
            }
        });
    }
    connect(m_pUi->id1001, &QPushButton::clicked, this, &CTransferDlg::OnOk);
    connect(m_pUi->id1230, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pUi->id9, &QPushButton::clicked, this, [this] {
        // A test's lines speak of the transfer shown before.
        if (!m_bTesting) {
            m_pUi->testStatus->clear();
        }
        Step(&CTransferEntry::New);
    });
    connect(m_pUi->id1003, &QPushButton::clicked, this, [this] { Step(&CTransferEntry::Delete); });
    connect(m_pUi->id1232, &QPushButton::clicked, this, [this] { m_entry.Help(); });
    connect(m_pUi->id1002, &QPushButton::clicked, this, &CTransferDlg::OnEditAnnotation);
    connect(m_pUi->testConnection, &QPushButton::clicked, this, &CTransferDlg::OnTestConnection);
}

void CTransferDlg::ReadControls() {
    TransferForm& f = m_entry.Form();
    ReadText(m_pUi->id1129->currentText(), f.strName);
    ReadText(m_pUi->id1130->text(), f.strHost);
    ReadText(m_pUi->id1131->text(), f.strUser);
    ReadText(m_pUi->id1132->text(), f.strPassword);
    f.bSavePassword = m_pUi->id1133->isChecked();
    ReadText(m_pUi->id1180->text(), f.strRemoteDir);
    ReadText(m_pUi->id1135->text(), f.strRemoteBase);
    f.nRemoteExt = m_pUi->id1136->currentIndex();
    f.bRemoteIncrement = m_pUi->id1178->isChecked();
    ReadText(m_pUi->id1229->text(), f.strRemoteTo);
    f.bAnnotate = m_pUi->id1009->isChecked();
    ReadText(m_pUi->id1225->currentText(), f.strAnnotation);
    f.bSaveLocally = m_pUi->id1222->isChecked();
    ReadText(m_pUi->id1138->text(), f.strLocalDir);
    ReadText(m_pUi->id1139->text(), f.strLocalBase);
    f.nLocalExt = m_pUi->id1141->currentIndex();
    f.bLocalIncrement = m_pUi->id1140->isChecked();
    ReadText(m_pUi->id1143->text(), f.strLocalTo);
}

void CTransferDlg::ShowForm() {
    const TransferForm& f = m_entry.Form();
    m_bShowing = true;
    FillNames(m_pUi->id1129, m_entry.Names());
    m_pUi->id1129->setCurrentIndex(m_entry.SelectedName());
    // Comes after setCurrentIndex, which would otherwise replace a typed, unsaved name with the
    // one from the list.
    m_pUi->id1129->setEditText(ToText(f.strName));
    m_pUi->id1130->setText(ToText(f.strHost));
    m_pUi->id1131->setText(ToText(f.strUser));
    m_pUi->id1132->setText(ToText(f.strPassword));
    m_pUi->id1133->setChecked(f.bSavePassword);
    m_pUi->id1180->setText(ToText(f.strRemoteDir));
    m_pUi->id1135->setText(ToText(f.strRemoteBase));
    // An index of -1 leaves the box without a choice, and ReadControls then reads -1 back.
    m_pUi->id1136->setCurrentIndex(f.nRemoteExt);
    m_pUi->id1178->setChecked(f.bRemoteIncrement);
    m_pUi->id1229->setText(ToText(f.strRemoteTo));
    ShowSpin(m_pUi->id1142, f.strRemoteTo);
    m_pUi->id1009->setChecked(f.bAnnotate);
    FillNames(m_pUi->id1225, m_entry.AnnotationNames());
    // Filling the list made its first entry current. Dropping that choice lets the text alone name
    // the annotation, even one that is not in the list.
    m_pUi->id1225->setCurrentIndex(-1);
    m_pUi->id1225->setEditText(ToText(f.strAnnotation));
    m_pUi->id1222->setChecked(f.bSaveLocally);
    m_pUi->id1138->setText(ToText(f.strLocalDir));
    m_pUi->id1139->setText(ToText(f.strLocalBase));
    m_pUi->id1141->setCurrentIndex(f.nLocalExt);
    m_pUi->id1140->setChecked(f.bLocalIncrement);
    m_pUi->id1143->setText(ToText(f.strLocalTo));
    ShowSpin(m_pUi->id1144, f.strLocalTo);
    m_bShowing = false;
    // The toggled handlers were held back while the form was written, so the rules are applied
    // once here, after all values are in place.
    ApplyEnableRules();
}

void CTransferDlg::ApplyEnableRules() {
    for (int id : {kRemoteTo, kRemoteSpin, kLocalDir, kLocalBase, kLocalExt, kLocalIncrement,
                   kLocalTo, kLocalSpin, kAnnotation, kDelete}) {
        // The answers come from the logic, so a changed tick has to be read into the form before
        // this runs. Each id listed needs a widget in the .ui file, since the pointer is used
        // directly.
        FindControl(*this, id)->setEnabled(m_entry.IsEnabled(id));
    }
}

void CTransferDlg::Step(void (CTransferEntry::*step)()) {
    ReadControls();
    (m_entry.*step)();
    ShowForm();
    FocusControl(*this, m_entry.Focus());
}

void CTransferDlg::SetAllEnabled(bool enabled) {
    for (QWidget* child : findChildren<QWidget*>()) {
        // The test's button and lines have names without this prefix and are left alone: whether
        // that button is enabled depends on the test, not on the annotation dialog.
        if (child->objectName().startsWith("id")) {
            child->setEnabled(enabled);
        }
    }
}

void CTransferDlg::OnOk() {
    ReadControls();
    if (m_entry.Ok()) {
        accept();
        return;
    }
    ShowForm();
    FocusControl(*this, m_entry.Focus());
}

void CTransferDlg::OnEditAnnotation() {
    if (!m_services.editAnnotation) {
        return;
    }
    ReadControls();
    SetAllEnabled(false);
    m_entry.EditAnnotation(m_services.editAnnotation);
    // This also enables controls that the rules want disabled; ShowForm, which ends with
    // ApplyEnableRules, puts them right and refills the annotation names.
    SetAllEnabled(true);
    ShowForm();
}

void CTransferDlg::OnTestConnection() {
    // The same button starts and stops the test. Stopping only asks; TestEnded gives the button
    // back once the worker has finished.
    if (m_bTesting) {
        m_testThread.RequestStop();
        m_pUi->testConnection->setEnabled(false);  // until the test has ended
        return;
    }
    if (m_services.connectionTest == nullptr) {
        return;
    }
    ReadControls();
    // Taken here, on the user-interface thread, and copied into the worker, so later edits of the
    // form do not reach a running test.
    const CTransfer values = m_entry.FormValues();
    IConnectionTest* test = m_services.connectionTest;
    m_pUi->testStatus->clear();
    // The test may outlive a wait on its join: what it posts after the dialog has gone is dropped.
    const CUiPoster::Sender toDialog = m_poster.MakeSender();
    const bool started = m_testThread.Start([this, values, test, toDialog](std::stop_token stop) {
        CPostedStatus status([this, &toDialog](const std::string& text) {
            // The text is converted and held by value because the posted call runs later, when the
            // caller's string may be gone.
            toDialog.Post([this, shown = ToText(text)] { ShowTestStatus(shown); });
        });
        test->Run(values, status, [&stop] { return stop.stop_requested(); });
        // Posted after Run returns, also when it was stopped; without it the button would go on
        // reading Stop Test.
        toDialog.Post([this] { TestEnded(); });
    });
    // m_bTesting is still false here, so the next click simply tries again.
    if (!started) {
        ShowTestStatus(tr("The test could not be started."));
        return;
    }
    // Setting this after the start is early enough: TestEnded runs on this same thread, so even a
    // test that ends at once cannot get in before this handler returns.
    m_bTesting = true;
    m_pUi->testConnection->setText(tr("Stop &Test"));
}

void CTransferDlg::KeepTestLinesInPlace() {
    // The test's lines scroll in a box of four lines, so that the dialog neither grows nor
    // moves its controls while a test reports.
    QLabel* status = m_pUi->testStatus;
    auto* box = new QScrollArea(m_pUi->groupTest);
    box->setObjectName("testStatusBox");
    box->setFrameShape(QFrame::NoFrame);
    box->setWidgetResizable(true);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setFixedHeight(4 * status->fontMetrics().lineSpacing() + 2);
    // The box takes the label's place in the layout first; setWidget then makes the label the
    // box's child.
    m_pUi->testLayout->replaceWidget(status, box);
    status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    box->setWidget(status);
    QScrollBar* bar = box->verticalScrollBar();
    // The range grows only once the label has been laid out with its new line, so the jump to the
    // newest line waits for that signal.
    connect(bar, &QScrollBar::rangeChanged, bar,
            [bar](int, int highest) { bar->setValue(highest); });
}

void CTransferDlg::ShowTestStatus(const QString& text) {
    // Every text of this test, one a line: the last says how it ended.
    const QString shown = m_pUi->testStatus->text();
    m_pUi->testStatus->setText(shown.isEmpty() ? text : shown + "\n" + text);
}

void CTransferDlg::TestEnded() {
    // The post that leads here is the worker's last act, so normally there is next to nothing left
    // to wait for.
    m_testThread.Join(std::chrono::seconds(5));
    m_bTesting = false;
    m_pUi->testConnection->setText(tr("&Test Connection"));
    m_pUi->testConnection->setEnabled(true);
}

// Blocks the user interface while it waits. The button is not reset, as the dialog is on its way
// out.
void CTransferDlg::StopTest() {
    m_testThread.RequestStop();
    // The FTP layer looks at the request at least once a second.
    m_testThread.Join(std::chrono::seconds(5));
    m_bTesting = false;
}

void CTransferDlg::done(int result) {
    // OK, Cancel and Escape all pass through done. The test is stopped before the base class ends
    // the modal loop, after which the caller may destroy the dialog.
    StopTest();
    QDialog::done(result);
}
