#include "config/ui/ScheduleDlg.h"

#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <algorithm>

#include "framework/ui/DialogBinding.h"
#include "ui_ScheduleDlg.h"

namespace {
void Fill(QComboBox* box, const std::vector<std::string>& names) {
    const QSignalBlocker block(box);
    box->clear();
    for (const std::string& name : names) {
        box->addItem(ToText(name));
    }
}

void ShowHalf(QComboBox* box, const std::string& half) {
    box->setCurrentIndex(std::max(0, box->findText(ToText(half))));
}
}  // namespace

CScheduleDlg::CScheduleDlg(CScheduleEntry& logic, const CSchedule* shown, QWidget* parent)
    : QDialog(parent), m_logic(logic), m_ui(std::make_unique<Ui::ScheduleDlg>()) {
    m_ui->setupUi(this);
    // A typed name is the name to save, never a new entry of the list.
    m_ui->id1220->setInsertPolicy(QComboBox::NoInsert);
    m_ui->id1219->setInsertPolicy(QComboBox::NoInsert);
    for (QComboBox* half : {m_ui->id1196, m_ui->id1188}) {
        half->addItems({"AM", "PM"});
    }
    auto* digits = new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this);
    for (QLineEdit* number : {m_ui->id1198, m_ui->id1101, m_ui->id1192, m_ui->id1185, m_ui->id1115,
                              m_ui->id1116, m_ui->id1128}) {
        number->setValidator(digits);
    }
    BindSpin(m_ui->id1198, m_ui->id1098, 1, 12);
    BindSpin(m_ui->id1101, m_ui->id1103, 0, 59);
    BindSpin(m_ui->id1192, m_ui->id1107, 1, 12);
    BindSpin(m_ui->id1185, m_ui->id1113, 0, 59);
    BindSpin(m_ui->id1115, m_ui->id1117, 0, 23);
    BindSpin(m_ui->id1116, m_ui->id1118, 0, 59);
    BindSpin(m_ui->id1128, m_ui->id1120, 0, 59);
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
        const int value = v > highest ? lowest : (v < lowest ? highest : v);
        if (value != v) {
            const QSignalBlocker block(spin);
            spin->setValue(value);
        }
        number->setText(QString::number(value));
    });
    connect(number, &QLineEdit::textChanged, spin, [spin, lowest, highest](const QString& text) {
        const QSignalBlocker block(spin);
        spin->setValue(std::clamp(text.toInt(), lowest, highest));
    });
}

void CScheduleDlg::Connect() {
    connect(m_ui->id1220, &QComboBox::activated, this, [this](int index) {
        ReadControls();
        m_logic.SelectName(index);
        ShowForm();
    });
    connect(m_ui->id1220, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (m_bShowing) {
            return;
        }
        ReadText(text, m_logic.Form().name);
        m_logic.NameEdited();
        m_ui->id7->setEnabled(m_logic.DeleteEnabled());
    });
    connect(m_ui->id1223, &QPushButton::clicked, this, [this] { OnOk(); });
    connect(m_ui->id256, &QPushButton::clicked, this, [this] { reject(); });
    connect(m_ui->id6, &QPushButton::clicked, this, [this] { OnNew(); });
    connect(m_ui->id7, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_ui->id1014, &QPushButton::clicked, this, [this] { OnEditTransfer(); });
    connect(m_ui->id257, &QPushButton::clicked, this, [this] { m_logic.Help(); });
}

void CScheduleDlg::ReadControls() {
    ScheduleForm& f = m_logic.Form();
    ReadText(m_ui->id1220->currentText(), f.name);
    ReadText(m_ui->id1219->currentText(), f.transfer);
    const std::pair<QLineEdit*, std::string*> numbers[] = {
        {m_ui->id1198, &f.startHour},  {m_ui->id1101, &f.startMinute}, {m_ui->id1192, &f.stopHour},
        {m_ui->id1185, &f.stopMinute}, {m_ui->id1115, &f.hours},       {m_ui->id1116, &f.minutes},
        {m_ui->id1128, &f.seconds},
    };
    for (const auto& [box, field] : numbers) {
        *field = box->text().toStdString();
    }
    f.startHalf = m_ui->id1196->currentText().toStdString();
    f.stopHalf = m_ui->id1188->currentText().toStdString();
    const QCheckBox* days[] = {m_ui->id1121, m_ui->id1181, m_ui->id1123, m_ui->id1124,
                               m_ui->id1125, m_ui->id1126, m_ui->id1127};
    for (std::size_t i = 0; i < f.days.size(); ++i) {
        f.days[i] = days[i]->isChecked();
    }
}

void CScheduleDlg::ShowForm() {
    m_bShowing = true;
    const ScheduleForm& f = m_logic.Form();
    Fill(m_ui->id1220, m_logic.ScheduleNames());
    Fill(m_ui->id1219, m_logic.TransferNames());
    {
        const QSignalBlocker block(m_ui->id1220);
        m_ui->id1220->setCurrentIndex(m_logic.SelectedName());
        m_ui->id1220->setEditText(ToText(f.name));
    }
    m_ui->id1219->setEditText(ToText(f.transfer));
    const std::pair<QLineEdit*, const std::string*> numbers[] = {
        {m_ui->id1198, &f.startHour},  {m_ui->id1101, &f.startMinute}, {m_ui->id1192, &f.stopHour},
        {m_ui->id1185, &f.stopMinute}, {m_ui->id1115, &f.hours},       {m_ui->id1116, &f.minutes},
        {m_ui->id1128, &f.seconds},
    };
    for (const auto& [box, field] : numbers) {
        box->setText(ToText(*field));
    }
    ShowHalf(m_ui->id1196, f.startHalf);
    ShowHalf(m_ui->id1188, f.stopHalf);
    QCheckBox* days[] = {m_ui->id1121, m_ui->id1181, m_ui->id1123, m_ui->id1124,
                         m_ui->id1125, m_ui->id1126, m_ui->id1127};
    for (std::size_t i = 0; i < f.days.size(); ++i) {
        days[i]->setChecked(f.days[i]);
    }
    m_ui->id7->setEnabled(m_logic.DeleteEnabled());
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
    ShowForm();
}
