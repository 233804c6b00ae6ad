/*
 * Binds the option controls to COptionsForm, which holds the choices until OK. The constructor
 * groups and connects the controls, then OnInitDialog fills them from the options and the store.
 * While the box is open the bindings write to the form alone, so Cancel has nothing to undo. On OK
 * the form receives the final radio and check box states and passes them to the store, the options
 * and the view.
 */
#include "shell/ui/OptionsDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <map>

#include "resources/ResourceIds.h"
#include "ui_OptionsDlg.h"

COptionsDlg::COptionsDlg(CSettingsStore& store, COptions& options, IOptionsView& view,
                         HelpOpener help, QWidget* parent)
    : QDialog(parent),
      m_pUi(std::make_unique<Ui::OptionsDlg>()),
      m_store(store),
      m_options(options),
      m_view(view),
      m_help(std::move(help)) {
    m_pUi->setupUi(this);
    setProperty("template", ids::IDD_OPTIONS);
    // Four groups of radios; the button and toolbar styles share one box.
    std::map<COptionsForm::Group, QButtonGroup*> groups;
    for (const COptionsForm::Radio& r : COptionsForm::Radios()) {
        // A group not met before comes out of the map as null, and the reference lets the new
        // QButtonGroup be stored there. Without separate groups, radios sharing one box would
        // switch each other off.
        QButtonGroup*& group = groups[r.group];
        if (group == nullptr) {
            group = new QButtonGroup(this);
        }
        QAbstractButton* radio = Control(r.control);
        group->addButton(radio);
        // clicked reports the user's clicks but not setChecked, so filling the dialog does not
        // call OnRadio. The id is copied into the handler, which outlives the loop.
        connect(radio, &QAbstractButton::clicked, this,
                [this, id = r.control] { m_form.OnRadio(id); });
    }
    connect(m_pUi->IDC_1221, &QCheckBox::clicked, this, &COptionsDlg::OnKeepLogFile);
    // toggled, unlike clicked, also fires on setChecked; at start-up this merely writes back the
    // value the form already holds.
    connect(m_pUi->IDC_1301, &QCheckBox::toggled, this,
            [this](bool on) { m_form.m_bAtomicUpload = on; });
    connect(m_pUi->IDC_1302, &QCheckBox::toggled, this,
            [this](bool on) { m_form.m_bKeepSending = on; });
    connect(m_pUi->IDC_1310, &QLineEdit::textChanged, this,
            [this](const QString& path) { m_form.m_strTrustedCaFile = path.toStdString(); });
    connect(m_pUi->IDC_1311, &QPushButton::clicked, this, [this] {
        const QString path =
            QFileDialog::getOpenFileName(this, "Trusted Certificates", m_pUi->IDC_1310->text(),
                                         "Certificates (*.pem *.crt *.cer);;All files (*)");
        // A cancelled file dialog returns an empty path, and the present one is kept. Otherwise
        // setText raises textChanged, which carries the new path to the form.
        if (!path.isEmpty()) {
            m_pUi->IDC_1310->setText(path);
        }
    });
    connect(m_pUi->IDOK, &QPushButton::clicked, this, &COptionsDlg::accept);
    connect(m_pUi->IDCANCEL, &QPushButton::clicked, this, &COptionsDlg::reject);
    connect(m_pUi->IDC_3, &QPushButton::clicked, this, [this] {
        if (m_help) {
            m_help();
        }
    });
    OnInitDialog();
}

COptionsDlg::~COptionsDlg() = default;

// Finds a control by its object name, so 1221 gives "IDC_1221". The result is null when there is
// no such button, and the callers here use it unchecked, so each radio id of the form needs a
// control of that name.
QAbstractButton* COptionsDlg::Control(int id) const {
    return findChild<QAbstractButton*>(QString("IDC_%1").arg(id));
}

void COptionsDlg::OnInitDialog() {
    m_form.Load(m_options);
    for (auto group : {COptionsForm::Group::LogFileSize, COptionsForm::Group::ToolbarStyle,
                       COptionsForm::Group::ButtonStyle, COptionsForm::Group::VideoPosition}) {
        const int radio = COptionsForm::RadioFor(group, m_form.Field(group));
        // 0 stands for no matching radio: the group then starts with nothing checked, and unless
        // the user picks one, accept reports no choice for it.
        if (radio != 0) {
            Control(radio)->setChecked(true);
        }
    }
    m_pUi->IDC_1221->setChecked(m_form.m_nKeepLogFile == 1);
    // Called by hand because setChecked does not emit clicked; it brings the size radios in line
    // with the box.
    OnKeepLogFile();
    // The box shows the stored value without having been read from: a stored 2 (no log) is
    // written back as 2 unless the box is clicked.
    m_form.Load(m_options);
    // These values come from the store rather than from COptions, so loading the options again
    // does not supply them.
    m_form.LoadSending(m_store);
    m_pUi->IDC_1301->setChecked(m_form.m_bAtomicUpload);
    m_pUi->IDC_1302->setChecked(m_form.m_bKeepSending);
    m_pUi->IDC_1310->setText(QString::fromStdString(m_form.m_strTrustedCaFile));
}

void COptionsDlg::OnKeepLogFile() {
    // The form has to learn the box's state first, since SizeRadiosEnabled is asked right after
    // it.
    m_form.OnKeepLogFile(m_pUi->IDC_1221->isChecked());
    const bool enable = m_form.SizeRadiosEnabled();
    for (int id : {ids::IDC_SMALL_LOG, ids::IDC_MEDIUM_LOG, ids::IDC_LARGE_LOG}) {
        Control(id)->setEnabled(enable);
    }
}

void COptionsDlg::accept() {
    // Hands over each checked radio, including those set at start-up that were never clicked. This
    // has to come before Accept, which saves what the form holds.
    for (const COptionsForm::Radio& r : COptionsForm::Radios()) {
        if (Control(r.control)->isChecked()) {
            m_form.OnRadio(r.control);
        }
    }
    m_form.Accept(m_pUi->IDC_1221->isChecked(), m_store, m_options, m_view);
    QDialog::accept();
}
