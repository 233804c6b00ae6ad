#pragma once
// The Network Configuration dialog: local network or a dial-up phonebook entry, bound to the
// network form.
#include <QDialog>
#include <functional>
#include <memory>

#include "shell/NetworkForm.h"

class QComboBox;
namespace Ui {
class NetworkDlg;
}

class CNetworkDlg : public QDialog {
    Q_OBJECT
public:
    using HelpOpener = std::function<void()>;
    CNetworkDlg(CSettingsStore& store, IPhonebookSource& phonebook, IPrompt& prompt,
                HelpOpener help, QWidget* parent = nullptr);
    ~CNetworkDlg() override;

    QComboBox* Entries() const;
    const CNetworkForm& Form() const { return m_form; }

    void accept() override;

private:
    void OnInitDialog();
    void FillEntryList();
    void OnDialUp();
    void OnLan();

    std::unique_ptr<Ui::NetworkDlg> m_pUi;
    CNetworkForm m_form;
    HelpOpener m_help;
};
