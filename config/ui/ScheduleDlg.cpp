/*
 * Carries a schedule between the widgets and CScheduleEntry, which holds the form and decides what
 * a step does. Handlers that need the user's input copy the widgets into the form with
 * ReadControls, call the logic, then rewrite the widgets with ShowForm and, where the logic names
 * a control, move the focus there. The m_bShowing flag and signal blockers keep that rewriting
 * from being taken for typing.
 */
#include "config/ui/ScheduleDlg.h"

#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <algorithm>

#include "framework/ui/DialogBinding.h"
#include "ui_ScheduleDlg.h"

namespace {
// Clearing an editable box also empties its text, and the first item added becomes current, so the
// caller has to set the index and text again afterwards.
void Fill(QComboBox* box, const std::vector<std::string>& names) {
    const QSignalBlocker block(box);
    box->clear();
    for (const std::string& name : names) {
        box->addItem(ToText(name));
    }
}

// findText gives -1 for a half that is not in the list, and max turns that into 0, so anything but
// "PM" shows as AM.
void ShowHalf(QComboBox* box, const std::string& half) {
    box->setCurrentIndex(std::max(0, box->findText(ToText(half))));
}
}  // namespace

CScheduleDlg::CScheduleDlg(CScheduleEntry& logic, const CSchedule* shown, QWidget* parent)
    : QDialog(parent), m_logic(logic), m_pUi(std::make_unique<Ui::ScheduleDlg>()) {
    m_pUi->setupUi(this);
    // A typed name is the name to save, never a new entry of the list.
    m_pUi->id1220->setInsertPolicy(QComboBox::NoInsert);
    m_pUi->id1219->setInsertPolicy(QComboBox::NoInsert);
    for (QComboBox* half : {m_pUi->id1196, m_pUi->id1188}) {
        half->addItems({"AM", "PM"});
    }
    auto* digits = new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this);
    for (QLineEdit* number : {m_pUi->id1198, m_pUi->id1101, m_pUi->id1192, m_pUi->id1185,
                              m_pUi->id1115, m_pUi->id1116, m_pUi->id1128}) {
        number->setValidator(digits);
    }
    // The clock hours run 1 to 12 beside an AM/PM box, the interval's hours 0 to 23. The binding
    // comes before ShowForm because its textChanged connection is what moves the spin buttons to
    // the form's numbers.
    BindSpin(m_pUi->id1198, m_pUi->id1098, 1, 12);
    BindSpin(m_pUi->id1101, m_pUi->id1103, 0, 59);
    BindSpin(m_pUi->id1192, m_pUi->id1107, 1, 12);
    BindSpin(m_pUi->id1185, m_pUi->id1113, 0, 59);
    BindSpin(m_pUi->id1115, m_pUi->id1117, 0, 23);
    BindSpin(m_pUi->id1116, m_pUi->id1118, 0, 59);
    BindSpin(m_pUi->id1128, m_pUi->id1120, 0, 59);
    Connect();
    Focus(m_logic.Open(shown));
    ShowForm();
}

CScheduleDlg::~CScheduleDlg() = default;

bool CScheduleDlg::Edit(CScheduleEntry& logic, const CSchedule* shown, QWidget* parent) {
    CScheduleDlg dialog(logic, shown, parent);
    return dialog.exec() == QDialog::Accepted;
}

QWidget* CScheduleDlg::Control(int id) const {
    return FindControl(*this, id);
}

// The spin button wraps around and writes its number into the box beside it. Its range reaches
// one step past each end, so that a step past the end can come round to the other.
void CScheduleDlg::BindSpin(QLineEdit* number, QScrollBar* spin, int lowest, int highest) {
    spin->setRange(lowest - 1, highest + 1);
    spin->setSingleStep(1);
    spin->setPageStep(1);
    // Up means more, as on a spin button.
    spin->setInvertedControls(true);
    spin->setInvertedAppearance(true);
    connect(spin, &QScrollBar::valueChanged, this, [this, number, spin, lowest, highest](int v) {
        if (m_bShowing) {
            return;
        }
        // With the range 1 to 12 the bar itself runs 0 to 13: a step up from 12 arrives as 13 and
        // becomes 1, a step down from 1 arrives as 0 and becomes 12. The blocker keeps the
        // correction from calling this handler again.
        const int value = v > highest ? lowest : (v < lowest ? highest : v);
        if (value != v) {
            const QSignalBlocker block(spin);
            spin->setValue(value);
        }
        number->setText(QString::number(value));
    });
    connect(number, &QLineEdit::textChanged, spin, [spin, lowest, highest](const QString& text) {
        const QSignalBlocker block(spin);
        // Text that is no number counts as 0 and the result is clamped, but the box keeps what was
        // typed: "75" in a minutes box puts the bar at 59, and the next step up gives 0.
        spin->setValue(std::clamp(text.toInt(), lowest, highest));
    });
}

void CScheduleDlg::Connect() {
    connect(m_pUi->id1220, &QComboBox::activated, this, [this](int index) {
        ReadControls();
        m_logic.SelectName(index);
        ShowForm();
    });
    connect(m_pUi->id1220, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (m_bShowing) {
            return;
        }
        // Only the name is stored and only the Delete button refreshed; a full ShowForm here would
        // rebuild the list under the user's typing.
        ReadText(text, m_logic.Form().name);
        m_logic.NameEdited();
        m_pUi->id7->setEnabled(m_logic.DeleteEnabled());
    });
    connect(m_pUi->id1223, &QPushButton::clicked, this, [this] { OnOk(); });
    connect(m_pUi->id256, &QPushButton::clicked, this, [this] { reject(); });
    connect(m_pUi->id6, &QPushButton::clicked, this, [this] { OnNew(); });
    connect(m_pUi->id7, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_pUi->id1014, &QPushButton::clicked, this, [this] { OnEditTransfer(); });
    connect(m_pUi->id257, &QPushButton::clicked, this, [this] { m_logic.Help(); });
}

void CScheduleDlg::ReadControls() {
    ScheduleForm& f = m_logic.Form();
    ReadText(m_pUi->id1220->currentText(), f.name);
    ReadText(m_pUi->id1219->currentText(), f.transfer);
    const std::pair<QLineEdit*, std::string*> numbers[] = {
        {m_pUi->id1198, &f.startHour}, {m_pUi->id1101, &f.startMinute},
        {m_pUi->id1192, &f.stopHour},  {m_pUi->id1185, &f.stopMinute},
        {m_pUi->id1115, &f.hours},     {m_pUi->id1116, &f.minutes},
        {m_pUi->id1128, &f.seconds},
    };
    for (const auto& [box, field] : numbers) {
        *field = box->text().toStdString();
    }
    f.startHalf = m_pUi->id1196->currentText().toStdString();
    f.stopHalf = m_pUi->id1188->currentText().toStdString();
    // The order is that of the form's days and must match the list in ShowForm, or a tick would
    // come back on another day. The form may hold no more days than there are boxes here.
    const QCheckBox* days[] = {m_pUi->id1121, m_pUi->id1181, m_pUi->id1123, m_pUi->id1124,
                               m_pUi->id1125, m_pUi->id1126, m_pUi->id1127};
    for (std::size_t i = 0; i < f.days.size(); ++i) {
        f.days[i] = days[i]->isChecked();
    }
}

void CScheduleDlg::ShowForm() {
    // f refers to the logic's own form, so a handler that ran during the writing could change the
    // values still to be shown.
    m_bShowing = true;
    const ScheduleForm& f = m_logic.Form();
    Fill(m_pUi->id1220, m_logic.ScheduleNames());
    Fill(m_pUi->id1219, m_logic.TransferNames());
    {
        const QSignalBlocker block(m_pUi->id1220);
        // Selecting an entry puts its name into the edit field, so the form's name is written
        // after it; a name typed but not yet saved then stays visible.
        m_pUi->id1220->setCurrentIndex(m_logic.SelectedName());
        m_pUi->id1220->setEditText(ToText(f.name));
    }
    m_pUi->id1219->setEditText(ToText(f.transfer));
    const std::pair<QLineEdit*, const std::string*> numbers[] = {
        {m_pUi->id1198, &f.startHour}, {m_pUi->id1101, &f.startMinute},
        {m_pUi->id1192, &f.stopHour},  {m_pUi->id1185, &f.stopMinute},
        {m_pUi->id1115, &f.hours},     {m_pUi->id1116, &f.minutes},
        {m_pUi->id1128, &f.seconds},
    };
    for (const auto& [box, field] : numbers) {
        // This textChanged is let through on purpose, since it brings the spin button beside the
        // box to the new number.
        box->setText(ToText(*field));
    }
    ShowHalf(m_pUi->id1196, f.startHalf);
    ShowHalf(m_pUi->id1188, f.stopHalf);
    QCheckBox* days[] = {m_pUi->id1121, m_pUi->id1181, m_pUi->id1123, m_pUi->id1124,
                         m_pUi->id1125, m_pUi->id1126, m_pUi->id1127};
    for (std::size_t i = 0; i < f.days.size(); ++i) {
        days[i]->setChecked(f.days[i]);
    }
    m_pUi->id7->setEnabled(m_logic.DeleteEnabled());
    m_bShowing = false;
}

void CScheduleDlg::Focus(ScheduleControl control) {
    FocusControl(*this, static_cast<int>(control));
}

void CScheduleDlg::OnOk() {
    ReadControls();
    const CScheduleEntry::OkResult result = m_logic.Ok();
    if (result.closed) {
        accept();
        return;
    }
    ShowForm();
    Focus(result.focus);
}

void CScheduleDlg::OnNew() {
    // Unlike the other buttons, New does not read the widgets first, so what they hold is not
    // copied into the form beforehand.
    const ScheduleControl focus = m_logic.New();
    ShowForm();
    Focus(focus);
}

void CScheduleDlg::OnDelete() {
    ReadControls();
    const ScheduleControl focus = m_logic.Delete();
    ShowForm();
    Focus(focus);
}

void CScheduleDlg::OnEditTransfer() {
    ReadControls();
    m_logic.EditTransfer();
    // Fetches the transfer names again as well, so a change to them made during the editing shows
    // in the list.
    ShowForm();
}
