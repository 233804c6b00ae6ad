#pragma once
// The Options dialog: its controls bound to the options form; OK writes the store and applies
// the choices at once.
#include <QDialog>
#include <functional>
#include <memory>

#include "shell/OptionsForm.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
namespace Ui {
class OptionsDlg;
}

class COptionsDlg : public QDialog {
    Q_OBJECT
public:
    using HelpOpener = std::function<void()>;
    COptionsDlg(CSettingsStore& store, COptions& options, IOptionsView& view, HelpOpener help,
                QWidget* parent = nullptr);
    ~COptionsDlg() override;

    // The radio of a control id, for tests and the bindings.
    QAbstractButton* Control(int id) const;
    const COptionsForm& Form() const { return m_form; }

    void accept() override;

private:
    void OnInitDialog();
    void OnKeepLogFile();

    std::unique_ptr<Ui::OptionsDlg> m_pUi;
    COptionsForm m_form;
    CSettingsStore& m_store;
    COptions& m_options;
    IOptionsView& m_view;
    HelpOpener m_help;
};
