#pragma once
// The Network Configuration dialog without widgets: the connection kind ("Use RAS"), the
// phonebook entries with the stored one selected, and what OK stores.
#include <cstdint>
#include <string>
#include <vector>

class CSettingsStore;
class IPhonebookSource;
class IPrompt;

class CNetworkForm {
public:
    CNetworkForm(CSettingsStore& store, IPhonebookSource& phonebook, IPrompt& prompt);

    // The dialog opens: the stored kind, and the list filled.
    void Init();
    // Refills the entries and selects the stored entry name (letter case ignored), else the
    // first entry; an empty list has no selection.
    void FillEntryList();
    // Local network shown checked for a stored 0, dial-up for any other number.
    bool DialUpChosen() const { return m_nUseRas != 0; }

    enum class OkResult { Close, KeepOpen };
    // OK: stores the kind at once, then for dial-up the selected entry; an empty selection is
    // refused with a box (the dialog stays open with the focus on the list).
    OkResult OnOK(bool lanChecked, const std::string& selectedEntry);

    int32_t m_nUseRas = 0;
    std::vector<std::string> m_entries;
    int m_nSelected = -1;

private:
    CSettingsStore& m_store;
    IPhonebookSource& m_phonebook;
    IPrompt& m_prompt;
};
