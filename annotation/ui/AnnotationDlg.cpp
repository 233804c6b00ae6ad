/*
 * Moves values between the dialog's widgets and the form held by CAnnotationEntry, which makes the
 * decisions. Choosing a name, New, Delete and OK read the controls into the form before the entry
 * acts, so typed text reaches it ahead of a refill by ShowForm. Edits and a one-second timer
 * redraw the preview, and a redraw reads the controls first; m_bShowing holds back the edit
 * signals while ShowForm fills the widgets. Choosers, live frame and clock come from Services,
 * with Qt's dialogs, a sample picture and the system clock as fallbacks.
 */
#include "annotation/ui/AnnotationDlg.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <array>

#include "annotation/Annotate.h"
#include "annotation/AnnotationEntry.h"
#include "annotation/CurrentFrame.h"
#include "annotation/ui/FontChoice.h"
#include "annotation/ui/PreviewPicture.h"
#include "framework/LogWriter.h"
#include "framework/ui/DialogBinding.h"
#include "imaging/DibBMP.h"
#include "imaging/qt/DibImage.h"
#include "ui_AnnotationDlg.h"

using namespace AnnotationCtl;

namespace {
// The three buttons of one radio group, for the positions 0, 1 and 2.
using RadioIds = std::array<int, 3>;
// The index in each array is the position number kept in the form, so the middle button of a group
// reads and shows as 1. Reordering the ids would change what stored positions mean.
constexpr RadioIds kCaptionV = {kCaptionTop, kCaptionMiddle, kCaptionBottom};
constexpr RadioIds kCaptionH = {kCaptionLeft, kCaptionCentre, kCaptionRight};
constexpr RadioIds kStampV = {kStampTop, kStampMiddle, kStampBottom};
constexpr RadioIds kStampH = {kStampLeft, kStampCentre, kStampRight};

// The preview draws often; its drawing is no event for the activity log.
class CNoLog : public ILogWriter {
public:
    void WriteLog(const std::string&) override {}
};

QRadioButton* Radio(const QWidget& dialog, int id) {
    return FindControlAs<QRadioButton>(dialog, id);
}

int32_t CheckedPosition(const QWidget& dialog, const RadioIds& ids, int32_t before) {
    for (int32_t position = 0; position < 3; ++position) {
        if (Radio(dialog, ids[position])->isChecked()) {
            return position;
        }
    }
    // With no button checked the old value goes back into the form, so a position such as 7 from a
    // damaged file survives reading the controls until the user picks a button.
    return before;
}

void CheckPosition(const QWidget& dialog, const RadioIds& ids, int32_t position) {
    if (position >= 0 && position < 3) {
        Radio(dialog, ids[position])->setChecked(true);
        return;
    }
    // A position no button stands for (a damaged file) checks none of them.
    for (int id : ids) {
        QRadioButton* button = Radio(dialog, id);
        // Qt keeps one button of an exclusive group checked and refuses to uncheck it, so
        // exclusivity is lifted while clearing.
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
}

// Cancelling the font dialog ends the choice with both values untouched; cancelling the colour
// dialog afterwards still keeps the new font, with the old colour, and returns true.
bool ChooseWithQtDialogs(QWidget* parent, LOGFONT& font, uint32_t& color) {
    bool ok = false;
    const QFont chosen =
        QFontDialog::getFont(&ok, DialogFontOf(font), parent, QObject::tr("Select Font"));
    if (!ok) {
        return false;
    }
    font = LogFontOf(chosen, font);
    const QColor picked =
        QColorDialog::getColor(ColorOf(color), parent, QObject::tr("Text Colour"));
    if (picked.isValid()) {
        color = ColorRefOf(picked);
    }
    return true;
}
}  // namespace

CAnnotationDlg::CAnnotationDlg(CAnnotationEntry& entry, Services services, QWidget* parent)
    : QDialog(parent),
      m_entry(entry),
      m_services(std::move(services)),
      m_pUi(std::make_unique<Ui::AnnotationDlg>()) {
    m_pUi->setupUi(this);
    // Comes after setupUi, since Connect looks up widgets created there; the entry is opened
    // before ShowForm reads its form.
    Connect();
    m_entry.Open(Now());
    ShowForm();
    FocusControl(*this, m_entry.Focus());
    // The live video moves on and the time stamp with it.
    m_previewTimer.setInterval(1000);
    connect(&m_previewTimer, &QTimer::timeout, this, &CAnnotationDlg::UpdatePreview);
    m_previewTimer.start();
}

CAnnotationDlg::~CAnnotationDlg() = default;

void CAnnotationDlg::Connect() {
    // activated reports only a choice by the user, so ShowForm refilling the list and setting its
    // index does not come back here.
    connect(m_pUi->id1000, &QComboBox::activated, this, [this](int index) {
        ReadControls();
        m_entry.SelectName(index);
        ShowForm();
    });
    connect(m_pUi->id1008, &QPushButton::clicked, this, &CAnnotationDlg::OnOk);
    connect(m_pUi->id255, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pUi->id1233, &QPushButton::clicked, this, [this] { Step(&CAnnotationEntry::New); });
    connect(m_pUi->id1231, &QPushButton::clicked, this,
            [this] { Step(&CAnnotationEntry::Delete); });
    connect(m_pUi->id1182, &QPushButton::clicked, this, [this] { m_entry.Help(); });
    connect(m_pUi->id1227, &QPushButton::clicked, this, &CAnnotationDlg::OnSelectFont);
    connect(m_pUi->id1164, &QPushButton::clicked, this, &CAnnotationDlg::OnBrowse);

    // Every edit redraws the preview.
    const auto changed = [this] {
        if (!m_bShowing) {
            UpdatePreview();
        }
    };
    connect(m_pUi->id1007, &QLineEdit::textChanged, this, changed);
    connect(m_pUi->id1176, &QLineEdit::textChanged, this, changed);
    connect(m_pUi->id1011, &QComboBox::currentIndexChanged, this, changed);
    for (QRadioButton* radio : findChildren<QRadioButton*>()) {
        connect(radio, &QRadioButton::toggled, this, changed);
    }
}

void CAnnotationDlg::ReadControls() {
    AnnotationForm& f = m_entry.Form();
    ReadText(m_pUi->id1000->currentText(), f.strName);
    ReadText(m_pUi->id1007->text(), f.strCaption);
    f.nCaptionV = CheckedPosition(*this, kCaptionV, f.nCaptionV);
    f.nCaptionH = CheckedPosition(*this, kCaptionH, f.nCaptionH);
    f.nStampV = CheckedPosition(*this, kStampV, f.nStampV);
    f.nStampH = CheckedPosition(*this, kStampH, f.nStampH);
    // An index of -1 means no entry is selected, and the form keeps its format.
    if (m_pUi->id1011->currentIndex() >= 0) {
        f.nStampFormat = m_pUi->id1011->currentIndex();
    }
    ReadText(m_pUi->id1176->text(), f.strLogo);
}

void CAnnotationDlg::ShowForm() {
    const AnnotationForm& f = m_entry.Form();
    // Without this flag the first changed text would fire a redraw, whose ReadControls would write
    // half-filled widgets over the form that f refers to.
    m_bShowing = true;
    m_pUi->id1000->clear();
    for (const std::string& name : m_entry.Names()) {
        m_pUi->id1000->addItem(ToText(name));
    }
    m_pUi->id1000->setCurrentIndex(m_entry.SelectedName());
    // Set after the index, which puts the chosen item's text in the edit field; a typed name that
    // is not in the list would otherwise be lost.
    m_pUi->id1000->setEditText(ToText(f.strName));
    m_pUi->id1007->setText(ToText(f.strCaption));
    CheckPosition(*this, kCaptionV, f.nCaptionV);
    CheckPosition(*this, kCaptionH, f.nCaptionH);
    CheckPosition(*this, kStampV, f.nStampV);
    CheckPosition(*this, kStampH, f.nStampH);
    m_pUi->id1011->clear();
    for (const std::string& text : m_entry.StampTexts()) {
        m_pUi->id1011->addItem(ToText(text));
    }
    m_pUi->id1011->setCurrentIndex(f.nStampFormat);
    m_pUi->id1176->setText(ToText(f.strLogo));
    m_pUi->id1231->setEnabled(m_entry.IsDeleteEnabled());
    m_bShowing = false;
    UpdatePreview();
}

void CAnnotationDlg::Step(void (CAnnotationEntry::*step)()) {
    ReadControls();
    (m_entry.*step)();
    ShowForm();
    FocusControl(*this, m_entry.Focus());
}

void CAnnotationDlg::OnOk() {
    ReadControls();
    if (m_entry.Ok()) {
        accept();
        return;
    }
    ShowForm();
    FocusControl(*this, m_entry.Focus());
}

void CAnnotationDlg::OnSelectFont() {
    ReadControls();
    // Working copies, so a cancelled chooser leaves the form as it was.
    LOGFONT font = m_entry.Form().font;
    uint32_t color = m_entry.Form().crText;
    const bool chosen = m_services.chooseFont ? m_services.chooseFont(font, color)
                                              : ChooseWithQtDialogs(this, font, color);
    if (chosen) {
        m_entry.SetFontAndColor(font, color);
        // No widget holds the font or colour, so no change signal would redraw the preview.
        UpdatePreview();
    }
}

void CAnnotationDlg::OnBrowse() {
    std::optional<std::string> path;
    if (m_services.chooseLogo) {
        path = m_services.chooseLogo();
    } else {
        const QString chosen = QFileDialog::getOpenFileName(this, tr("Logo Image"), QString(),
                                                            tr("Logo Files (*.bmp *.ico *.png)"),
                                                            nullptr, QFileDialog::ReadOnly);
        if (!chosen.isEmpty()) {
            path = chosen.toStdString();
        }
    }
    if (path) {
        // A changed text fires textChanged, which reads the path into the form and redraws, so
        // nothing more is needed here.
        m_pUi->id1176->setText(ToText(*path));
    }
}

void CAnnotationDlg::UpdatePreview() {
    ReadControls();
    CDibBMP frame;
    if (m_services.currentFrame == nullptr || !m_services.currentFrame->GetCurrentFrame(frame)) {
        DrawSamplePicture(frame);
    }
    CNoLog noLog;
    Annotate(m_entry.FormValues(), frame, true, noLog, nullptr, Now());
    m_preview = ToQImage(frame);
    // Scaled to the minimum size, which a new pixmap does not alter, so repeated redraws cannot
    // make the preview grow; m_preview itself keeps the full frame.
    m_pUi->preview->setPixmap(QPixmap::fromImage(m_preview.scaled(
        m_pUi->preview->minimumSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

QImage CAnnotationDlg::PreviewImage() const {
    return m_preview;
}

std::time_t CAnnotationDlg::Now() const {
    return m_services.now ? m_services.now() : std::time(nullptr);
}
