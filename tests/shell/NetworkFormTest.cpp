/*
 * Drives the network form end to end: what it shows from the stored settings, how it fills its
 * list from a phonebook, and what OK writes back. The fixture joins a form to a settings store, a
 * scripted phonebook and a prompt recorder. A test sets the store or phonebook, calls Init or
 * OnOK, then reads the form, the store and the recorded texts. Defaults are installed first, so
 * the values exist before a test touches them.
 */
#include "shell/NetworkForm.h"

#include <gtest/gtest.h>

#include "shell/Installation.h"
#include "shell/PhonebookSource.h"
#include "shell/SettingsStore.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/TempSettings.h"

namespace {
struct CFakePhonebook : IPhonebookSource {
    bool available = true;
    bool readable = true;
    std::vector<std::string> entries{"Office", "home-isp", "Backup Line"};
    bool IsServiceAvailable() override { return available; }
    // Hands over the names even when it reports failure, so a form that ignored the result would
    // list three entries.
    bool GetEntries(std::vector<std::string>& names) override {
        names = entries;
        return readable;
    }
};

struct NetworkFormTest : ::testing::Test {
    CTempSettings temp;
    CPromptRecorder prompt;
    CSettingsStore store{prompt};
    CFakePhonebook phonebook;
    CNetworkForm form{store, phonebook, prompt};
    void SetUp() override { ASSERT_TRUE(InstallDefaults().ok); }
};

TEST_F(NetworkFormTest, TheStoredKindAndEntryAreShown) {
    struct Case {
        int useRas;
        std::string entry;
        bool dialUp;
        int selected;
    } cases[] = {
        {0, "Backup Line", false, 2},
        {1, "HOME-ISP", true, 1},  // letter case ignored
        {-1, "gone", true, 0},     // any non-zero is dial-up; an unknown name picks the first
        {2, "", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.useRas);
        store.SetUseRas(c.useRas);
        store.SetRasEntryName(c.entry);
        // The same form is initialised again for each case, so a selection left from the previous
        // one (2, then 1) must not survive.
        form.Init();
        EXPECT_EQ(form.DialUpChosen(), c.dialUp);
        EXPECT_EQ(form.m_entries, phonebook.entries);  // in the phonebook's order
        EXPECT_EQ(form.m_nSelected, c.selected);
    }
    EXPECT_TRUE(prompt.Texts().empty());
}

TEST_F(NetworkFormTest, NoServiceOrAnUnreadablePhonebookListsNothing) {
    phonebook.available = false;
    form.Init();
    EXPECT_TRUE(form.m_entries.empty());
    // -1 means no selection in an empty list, unlike the fallback to 0 in a filled one.
    EXPECT_EQ(form.m_nSelected, -1);
    phonebook.available = true;
    phonebook.readable = false;
    form.FillEntryList();
    EXPECT_TRUE(form.m_entries.empty());
    EXPECT_EQ(form.m_nSelected, -1);
}

TEST_F(NetworkFormTest, OkStoresTheKindFirstAndTheEntryOnlyForDialUp) {
    store.SetRasEntryName("Office");
    form.Init();
    // The first argument runs opposite to the stored flag: true stores 0, false stores 1.
    EXPECT_EQ(form.OnOK(true, "home-isp"), CNetworkForm::OkResult::Close);
    EXPECT_EQ(store.GetUseRas(), 0);
    EXPECT_EQ(store.GetRasEntryName(), "Office");  // kept for a later switch back

    EXPECT_EQ(form.OnOK(false, "home-isp"), CNetworkForm::OkResult::Close);
    EXPECT_EQ(store.GetUseRas(), 1);
    EXPECT_EQ(store.GetRasEntryName(), "home-isp");
    EXPECT_TRUE(prompt.Texts().empty());
}

TEST_F(NetworkFormTest, DialUpWithoutAnEntryKeepsTheDialogOpenWithDialUpAlreadyStored) {
    store.SetRasEntryName("Office");
    EXPECT_EQ(form.OnOK(false, ""), CNetworkForm::OkResult::KeepOpen);
    EXPECT_EQ(prompt.Texts(),
              std::vector<std::string>{
                  "Please choose a dial-up connection. If there aren't any choices in the "
                  "box,\nset up a connection using Window's Dial-Up Networking."});
    // The kind is written before the empty entry is refused.
    EXPECT_EQ(store.GetUseRas(), 1);
    EXPECT_EQ(store.GetRasEntryName(), "Office");
}
}  // namespace
