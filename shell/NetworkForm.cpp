/*
 * Carries the choice between local network and dial-up from the settings store into the dialog's
 * fields and, on OK, back again. The constructor only keeps references, so Init has to run before
 * the fields show what is stored, and the three objects must outlive the form.
 */
#include "shell/NetworkForm.h"

#include <QString>

#include "framework/Prompt.h"
#include "shell/PhonebookSource.h"
#include "shell/SettingsStore.h"

CNetworkForm::CNetworkForm(CSettingsStore& store, IPhonebookSource& phonebook, IPrompt& prompt)
    : m_store(store), m_phonebook(phonebook), m_prompt(prompt) {}

void CNetworkForm::Init() {
    m_nUseRas = m_store.GetUseRas();
    FillEntryList();
}

void CNetworkForm::FillEntryList() {
    m_entries.clear();
    m_nSelected = -1;
    if (!m_phonebook.IsServiceAvailable()) {
        return;
    }
    std::vector<std::string> names;
    if (m_phonebook.GetEntries(names)) {
        m_entries = std::move(names);
    }
    // Decoded first, so that case is ignored for letters such as É and é too.
    const QString stored = QString::fromUtf8(m_store.GetRasEntryName());
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (QString::fromUtf8(m_entries[i]).compare(stored, Qt::CaseInsensitive) == 0) {
            m_nSelected = static_cast<int>(i);
            return;
        }
    }
    if (!m_entries.empty()) {
        m_nSelected = 0;
    }
}

CNetworkForm::OkResult CNetworkForm::OnOK(bool lanChecked, const std::string& selectedEntry) {
    m_nUseRas = lanChecked ? 0 : 1;
    // Stored before the entry is checked, so a refused OK has already saved dial-up.
    m_store.SetUseRas(m_nUseRas);
    if (m_nUseRas == 0) {
        return OkResult::Close;
    }
    if (selectedEntry.empty()) {
        m_prompt.Message(
            "Please choose a dial-up connection. If there aren't any choices in the box,\nset "
            "up a connection using Window's Dial-Up Networking.");
        return OkResult::KeepOpen;
    }
    m_store.SetRasEntryName(selectedEntry);
    return OkResult::Close;
}
