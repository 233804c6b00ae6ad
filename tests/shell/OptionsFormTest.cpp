/*
 * Checks how the options form turns stored codes into radio buttons and what OK does with the
 * choices. Load takes the codes from the options object, OnRadio and OnKeepLogFile change the
 * form's own state, and Accept passes the result to the store, the options and the view. The
 * fixture fills the options from freshly installed defaults, and a recording view shows which
 * screen changes were asked for and in what order.
 */
#include "shell/OptionsForm.h"

#include <gtest/gtest.h>

#include <QFile>
#include <string>
#include <vector>

#include "resources/ResourceIds.h"
#include "shell/Installation.h"
#include "shell/Options.h"
#include "shell/OptionsView.h"
#include "shell/SettingsStore.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/TempSettings.h"

namespace {
using namespace ids;
using G = COptionsForm::Group;

// Logs the calls as words in one list, so a single comparison checks which were made, with what
// argument and in which order.
struct CViewRecorder : IOptionsView {
    std::vector<std::string> calls;
    void ShowLargeButtonBar() override { calls.push_back("large"); }
    void ShowSmallButtonBar() override { calls.push_back("small"); }
    void ShowTextButtonBar() override { calls.push_back("text"); }
    void SetToolbarFlat(bool flat) override { calls.push_back(flat ? "flat" : "raised"); }
    void PlaceVideoWindow(int position) override {
        calls.push_back("video " + std::to_string(position));
    }
};

struct OptionsFormTest : ::testing::Test {
    CTempSettings temp;
    CPromptRecorder prompt;
    CSettingsStore store{prompt};
    COptions options;
    CViewRecorder view;
    COptionsForm form;

    void SetUp() override {
        ASSERT_TRUE(InstallDefaults().ok);
        // Large buttons, flat, left, medium log, kept.
        store.FillOptions(options);
        // Must follow FillOptions, because the form takes its starting codes from the options
        // object and not from the store.
        form.Load(options);
    }
};

TEST(OptionsFormRadios, EachCodeHasItsRadioAndOutOfRangeCodesNone) {
    struct Case {
        G group;
        int code;
        int radio;
    } cases[] = {
        {G::LogFileSize, 0, IDC_SMALL_LOG},
        {G::LogFileSize, 1, IDC_MEDIUM_LOG},
        {G::LogFileSize, 2, IDC_LARGE_LOG},
        {G::LogFileSize, 3, 0},
        {G::ToolbarStyle, 0, IDC_BUTTON_TOOLBAR},
        {G::ToolbarStyle, 1, IDC_FLAT_TOOLBAR},
        {G::ToolbarStyle, -1, 0},
        {G::ButtonStyle, 0, IDC_LARGE_BUTTONS},
        {G::ButtonStyle, 1, IDC_SMALL_BUTTONS},
        {G::ButtonStyle, 2, IDC_TEXT_BUTTONS},
        {G::VideoPosition, 0, IDC_VIDEO_LEFT},
        {G::VideoPosition, 1, IDC_VIDEO_CENTER},
        {G::VideoPosition, 2, IDC_VIDEO_RIGHT},
        {G::VideoPosition, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(COptionsForm::RadioFor(c.group, c.code), c.radio);
        // Zero stands for no radio, so there is nothing to click. For the others the mapping is
        // checked backwards too: clicking IDC_LARGE_LOG must leave 2 in the LogFileSize field.
        if (c.radio != 0) {
            COptionsForm form;
            form.OnRadio(c.radio);
            EXPECT_EQ(form.Field(c.group), c.code);
        }
    }
}

TEST_F(OptionsFormTest, OkWithNothingChangedRewritesTheStoreAndOnlyReappliesTheLook) {
    // The options and the form still hold 1 from SetUp, so OK overwrites the 7 with 1.
    store.SetLogFileSize(7);  // as if changed behind the dialog's back
    form.Accept(true, store, options, view);
    EXPECT_EQ(view.calls, std::vector<std::string>{"flat"});
    EXPECT_EQ(store.GetLogFileSize(), 1);
    EXPECT_TRUE(prompt.Texts().empty());
}

TEST_F(OptionsFormTest, ChangedChoicesTakeEffectInTheirOrder) {
    form.OnRadio(IDC_TEXT_BUTTONS);
    form.OnRadio(IDC_BUTTON_TOOLBAR);
    form.OnRadio(IDC_VIDEO_RIGHT);
    form.OnRadio(IDC_LARGE_LOG);
    form.OnKeepLogFile(false);
    form.Accept(false, store, options, view);
    // The bar is switched before its look is set, so the new bar gets the look.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"text", "raised", "video 2"}));
    // The choices must reach the options as well as the store, since the next Load reads the
    // options.
    EXPECT_EQ(options.GetButtonStyle(), 2);
    EXPECT_EQ(options.GetToolbarStyle(), 0);
    EXPECT_EQ(options.GetVideoPosition(), 2);
    EXPECT_EQ(options.GetLogFileSize(), 2);
    EXPECT_EQ(options.GetKeepLogFile(), 0);
    EXPECT_EQ(store.GetButtonStyle(), 2);
    EXPECT_EQ(store.GetToolbarStyle(), 0);
    EXPECT_EQ(store.GetVideoPosition(), 2);
    EXPECT_EQ(store.GetLogFileSize(), 2);
    EXPECT_EQ(store.GetKeepLogFile(), 0);
}

TEST_F(OptionsFormTest, UncheckingTheLogDisablesTheSizesButTheSizeIsStillWritten) {
    form.OnKeepLogFile(false);
    EXPECT_FALSE(form.SizeRadiosEnabled());
    // A click still counts while the sizes are disabled: small replaces the default medium, 1
    // becoming 0.
    form.OnRadio(IDC_SMALL_LOG);
    form.Accept(false, store, options, view);
    EXPECT_EQ(store.GetLogFileSize(), 0);
    EXPECT_EQ(store.GetKeepLogFile(), 0);
}

TEST_F(OptionsFormTest, OutOfRangeCodesAreKeptAndChangeNothingOnScreen) {
    // No radio of these groups is checked, so OK stores what was there.
    store.SetButtonStyle(5);
    store.SetToolbarStyle(9);
    store.SetKeepLogFile(2);  // "no log", shown as an unchecked box
    // The form loaded the defaults in SetUp, so the odd codes have to be carried through the
    // options and loaded again.
    store.FillOptions(options);
    form.Load(options);
    form.Accept(false, store, options, view);
    // Style 9 is neither flat nor raised, so even the look that an unchanged OK reapplies is left
    // alone.
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(store.GetButtonStyle(), 5);
    EXPECT_EQ(store.GetToolbarStyle(), 9);
    // An untouched box writes its loaded code back; turning unchecked into 0 would lose the 2.
    EXPECT_EQ(store.GetKeepLogFile(), 2);
}

TEST_F(OptionsFormTest, StoreFailuresAreReportedAndTheScreenStillChanges) {
    // The settings go away under the open dialog.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(temp.SettingsFile())));
    form.OnRadio(IDC_SMALL_BUTTONS);
    form.Accept(true, store, options, view);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"small", "flat"}));
    // One text for each of the five values: a failed write does not stop the ones after it.
    EXPECT_EQ(prompt.Texts(),
              std::vector<std::string>(5, "Could not open Tessivo registry settings."));
}
}  // namespace
