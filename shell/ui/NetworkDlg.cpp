/*
 * Connects two radio buttons and a list of phonebook entries to CNetworkForm, which supplies the
 * entries and decides whether OK may close the box. The constructor wires the controls and then
 * calls OnInitDialog, which loads the form and copies its state to the screen. The choice travels
 * back to the form only in accept.
 */
#include "shell/ui/NetworkDlg.h"

#include <QComboBox>
#include <QIcon>
#include <QPushButton>
#include <QRadioButton>

#include "resources/ResourceIds.h"
#include "ui_NetworkDlg.h"

CNetworkDlg::CNetworkDlg(CSettingsStore& store, IPhonebookSource& phonebook, IPrompt& prompt,
                         HelpOpener help, QWidget* parent)
    : QDialog(parent),
      m_pUi(std::make_unique<Ui::NetworkDlg>()),
      m_form(store, phonebook, prompt),
      m_help(std::move(help)) {
    m_pUi->setupUi(this);
    setProperty("template", ids::IDD_NETWORK);
    m_pUi->NetworkIcon->setPixmap(QIcon(":/pictures/network-dialog.png").pixmap(32, 32));
    connect(m_pUi->IDC_1189, &QRadioButton::clicked, this, &CNetworkDlg::OnDialUp);
    connect(m_pUi->IDC_1104, &QRadioButton::clicked, this, &CNetworkDlg::OnLan);
    connect(m_pUi->IDOK, &QPushButton::clicked, this, &CNetworkDlg::accept);
    connect(m_pUi->IDCANCEL, &QPushButton::clicked, this, &CNetworkDlg::reject);
    connect(m_pUi->IDC_5, &QPushButton::clicked, this, [this] {
        if (m_help) {
            m_help();
        }
    });
    OnInitDialog();
}

CNetworkDlg::~CNetworkDlg() = default;

QComboBox* CNetworkDlg::Entries() const {
    return m_pUi->IDC_1108;
}

void CNetworkDlg::OnInitDialog() {
    m_form.Init();
    FillEntryList();
    // setChecked does not emit clicked, so the matching handler is called by hand to set the
    // list's state.
    if (m_form.DialUpChosen()) {
        m_pUi->IDC_1189->setChecked(true);
        OnDialUp();
    } else {
        m_pUi->IDC_1104->setChecked(true);
        OnLan();
    }
}

// Clears the list first because it is refilled on each choice of dial-up; an m_nSelected of -1
// would leave no entry current.
void CNetworkDlg::FillEntryList() {
    QComboBox* list = m_pUi->IDC_1108;
    list->clear();
    for (const std::string& name : m_form.m_entries) {
        list->addItem(QString::fromStdString(name));
    }
    list->setCurrentIndex(m_form.m_nSelected);
}

// The form renews its entries before they are copied, otherwise the box would show the old ones.
void CNetworkDlg::OnDialUp() {
    m_form.FillEntryList();
    FillEntryList();
    m_pUi->IDC_1108->setEnabled(true);
}

void CNetworkDlg::OnLan() {
    m_pUi->IDC_1108->setEnabled(false);
}

void CNetworkDlg::accept() {
    const std::string selected = m_pUi->IDC_1108->currentText().toStdString();
    // On KeepOpen the base accept is skipped, so the dialog stays up with the focus in the list.
    if (m_form.OnOK(m_pUi->IDC_1104->isChecked(), selected) == CNetworkForm::OkResult::KeepOpen) {
        m_pUi->IDC_1108->setFocus();
        return;
    }
    QDialog::accept();
}
