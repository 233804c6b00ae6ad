/*
 * Drives the annotation dialog's logic without a window: a test fills the lists and the host
 * setting, calls Open, edits the form and then calls Ok, Delete, New or Help. Results are checked
 * in four places: the form, the shared lists, the files in the annotation folder and the recorded
 * prompts. The order matters, since Open builds a new entry and picks its selection from the host
 * setting at that moment. Answers to questions are queued before the call that asks them.
 */
#include "annotation/AnnotationEntry.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/annotation/AnnotationEntryFixture.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TimeZoneScope.h"

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;
using namespace AnnotationCtl;

namespace {
struct AnnotationEntryTest : ::testing::Test, AnnotationEntryFixture {
    std::unique_ptr<CAnnotationEntry> entry;
    // Declared before now, whose initialiser calls mktime and so depends on the zone already being
    // in force.
    CTimeZoneScope zone{"Europe/Berlin"};
    // Tuesday 3 March 1998, 09:05:00 local time.
    std::time_t now = [] {
        std::tm t{};
        // tm counts years from 1900 and months from 0, so 98 and 2 give March 1998.
        t.tm_year = 98;
        t.tm_mon = 2;
        t.tm_mday = 3;
        t.tm_hour = 9;
        t.tm_min = 5;
        // A negative value lets mktime work out for itself whether summer time applies.
        t.tm_isdst = -1;
        return std::mktime(&t);
    }();

    void Open() {
        // Replaces an earlier entry, so a test can call Open repeatedly and start from a fresh
        // form while the fixture's lists stay.
        entry = MakeEntry();
        entry->Open(now);
    }
};
}  // namespace

TEST_F(AnnotationEntryTest, OpeningShowsTheCurrentAnnotationAndListsThirteenStampEntries) {
    AddStored(Sample("zeta"));
    AddStored(Sample("Alpha"));
    // Differs from the stored "Alpha" in case alone, which shows that the current annotation is
    // looked up without regard to case.
    host.currentAnnotationSetting = "ALPHA";
    Open();
    EXPECT_EQ(entry->Names(), (Texts{"Alpha", "zeta"}));
    EXPECT_EQ(entry->SelectedName(), 0);
    const AnnotationForm& f = entry->Form();
    EXPECT_EQ(f.strName, "Alpha");
    EXPECT_EQ(f.strCaption, "Roof camera");
    EXPECT_EQ(f.nCaptionH, 2);
    EXPECT_EQ(f.nStampH, 1);
    EXPECT_EQ(f.nStampFormat, 9);
    EXPECT_EQ(f.crText, 0x0000FFFFu);
    // The list keeps the order of adding, so Alpha is record 1 here although it is name 0 in the
    // sorted Names.
    EXPECT_EQ(f.font, annotations[1]->GetFont());
    EXPECT_EQ(f.strLogo, "/tmp/logo.bmp");
    // The index is the stamp format itself, 0 to 12, with 0 standing for no stamp. The sample's
    // format 9 is therefore the entry "9:05 AM".
    ASSERT_EQ(entry->StampTexts().size(), 13u);
    EXPECT_EQ(entry->StampTexts()[0], "No time stamp");
    EXPECT_EQ(entry->StampTexts()[9], "9:05 AM");
    EXPECT_EQ(entry->StampTexts()[7], "09:05 AM (3/3/98)");
    EXPECT_EQ(entry->Focus(), kName);
}

TEST_F(AnnotationEntryTest, OpeningOnANameThatIsNoAnnotationShowsUntitled) {
    AddStored(Sample("Alpha"));
    host.currentAnnotationSetting = "gone";
    Open();
    EXPECT_EQ(entry->Form().strName, "Untitled");
    EXPECT_EQ(entry->Form().nStampFormat, 0);
    // No list entry is selected, which is different from index 0, the first name.
    EXPECT_EQ(entry->SelectedName(), -1);
}

TEST_F(AnnotationEntryTest, EachCheckOfOkHasItsMessageAndFocus) {
    struct Case {
        // Spoils one field of a form that would otherwise pass, so the message can come from no
        // other check.
        std::function<void(AnnotationForm&)> breakIt;
        std::string message;
        int focus;
        MsgIcon icon;
    };
    // Several inputs sit on an edge. "x=y/z" holds two refused characters and the first is the one
    // named. The name with a zero byte is given its length, 3, because a plain literal would end
    // at "a". 252 bytes is one over the limit: 251 plus the four of ".ann" makes 255, the usual
    // limit for a file name. "logo.BMP" fails because the file type is compared with its case.
    const Case cases[] = {
        {[](AnnotationForm& f) { f.strName.clear(); },
         "You must specify a name for the annotation.", kName, MsgIcon::None},
        {[](AnnotationForm& f) { f.strName = "Untitled"; },
         "The annotation name cannot be 'Untitled'.", kName, MsgIcon::None},
        {[](AnnotationForm& f) { f.strName = "a+b"; },
         "The + is an invalid character. Please change the annotation name.", kName, MsgIcon::None},
        {[](AnnotationForm& f) { f.strName = "x=y/z"; },
         "The = is an invalid character. Please change the annotation name.", kName, MsgIcon::None},
        {[](AnnotationForm& f) { f.strName = std::string("a\0b", 3); },
         "The annotation name cannot hold a control character such as a line break.", kName,
         MsgIcon::None},
        {[](AnnotationForm& f) { f.strName = "stamp "; },
         "The annotation name cannot begin or end with a space.", kName, MsgIcon::None},
        {[](AnnotationForm& f) { f.strName = std::string(252, 'a'); },
         "The annotation name is too long: it may hold at most 251 bytes.", kName, MsgIcon::None},
        {[](AnnotationForm& f) { f.strLogo = "/tmp/logo.BMP"; },
         "Please use a \".bmp\", \".ico\" or \".png\" filetype for the Logo filename", kLogo,
         MsgIcon::Information},
        {[](AnnotationForm& f) { f.strLogo = "/tmp/logo.gif"; },
         "Please use a \".bmp\", \".ico\" or \".png\" filetype for the Logo filename", kLogo,
         MsgIcon::Information},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Open();
        entry->Form().strName = "stamp";
        c.breakIt(entry->Form());
        // Leaves the count below to the prompts of Ok alone.
        prompt.Clear();
        EXPECT_FALSE(entry->Ok());
        ASSERT_EQ(prompt.Requests().size(), 1u);
        EXPECT_EQ(prompt.Requests()[0].text, c.message);
        EXPECT_EQ(prompt.Requests()[0].icon, c.icon);
        EXPECT_EQ(entry->Focus(), c.focus);
        // A refused form must leave neither a record nor a file behind.
        EXPECT_TRUE(annotations.empty());
        EXPECT_TRUE(fs::is_empty(annDir));
    }
}

TEST_F(AnnotationEntryTest, SavingANewAnnotationWritesWhatTheStoreWritesAndMakesItCurrent) {
    Open();
    AnnotationForm& f = entry->Form();
    f.strName = "untitled";  // only the exact spelling is refused
    f.strCaption = "Gate";
    f.nCaptionV = 1;
    f.nStampFormat = 12;
    f.nStampV = 2;
    f.strLogo = "/opt/logo.png";
    LOGFONT font = SystemFont();
    font.lfFaceName = "Liberation Mono";
    font.lfUnderline = 1;
    entry->SetFontAndColor(font, 0x00FF0000);
    ASSERT_TRUE(entry->Ok());
    EXPECT_TRUE(prompt.Texts().empty());
    ASSERT_EQ(annotations.size(), 1u);
    CAnnotation& saved = *annotations[0];
    // Points at the list's own record and not at a copy, so later edits of the record are seen
    // through current.
    EXPECT_EQ(current, &saved);
    EXPECT_EQ(saved.m_strCaption, "Gate");
    EXPECT_EQ(saved.m_nStampFormat, 12);
    EXPECT_EQ(saved.GetFont(), font);
    EXPECT_EQ(saved.m_crText, 0x00FF0000u);
    EXPECT_EQ(ReadBytes(AnnPath("untitled")), StoredBytes(saved));
    EXPECT_EQ(host.currentAnnotationSetting, "untitled");
}

TEST_F(AnnotationEntryTest, AnExistingNameInAnotherCaseAsksThenSavesTheNewSpellingInTheSameRecord) {
    CAnnotation* stamp = AddStored(Sample("Stamp"));
    Open();
    entry->New();
    entry->Form().strName = "STAMP";
    // Answers No to the replace question, which must leave the record and current as they were.
    prompt.Answer(MsgResult::No);
    EXPECT_FALSE(entry->Ok());
    ASSERT_EQ(prompt.Requests().size(), 1u);
    EXPECT_EQ(prompt.Requests()[0].text,
              "'STAMP'\nThis annotation configuration already exists.\nReplace existing "
              "annotation configuration?");
    EXPECT_EQ(prompt.Requests()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(prompt.Requests()[0].icon, MsgIcon::Question);
    EXPECT_EQ(stamp->m_strName, "Stamp");
    EXPECT_EQ(current, nullptr);

    prompt.Answer(MsgResult::Yes);
    ASSERT_TRUE(entry->Ok());
    // Still one record at the same address: the replacement writes into the existing object, so
    // pointers held elsewhere stay good.
    ASSERT_EQ(annotations.size(), 1u);
    EXPECT_EQ(annotations[0].get(), stamp);
    EXPECT_EQ(stamp->m_strName, "STAMP");
    EXPECT_EQ(stamp->m_strCaption, "");  // New emptied it
    EXPECT_TRUE(fs::exists(AnnPath("STAMP")));
    // The two spellings are two files on a case-sensitive file system; if the old one stayed, the
    // next load would find the annotation twice.
    EXPECT_FALSE(fs::exists(AnnPath("Stamp")));
    EXPECT_EQ(entry->Names(), Texts{"STAMP"});
    EXPECT_EQ(current, stamp);
}

TEST_F(AnnotationEntryTest, SavingTheSelectedAnnotationAsksNothing) {
    AddStored(Sample("Stamp"));
    host.currentAnnotationSetting = "Stamp";
    Open();
    // The name is left as selected, and saving over the selected record needs no confirmation.
    entry->Form().strCaption = "changed";
    ASSERT_TRUE(entry->Ok());
    EXPECT_TRUE(prompt.Texts().empty());
    EXPECT_EQ(annotations[0]->m_strCaption, "changed");
}

TEST_F(AnnotationEntryTest, AFailedSaveKeepsTheOldFileAndRecordAndSaysSo) {
    AddStored(Sample("Stamp"));
    const std::string before = ReadBytes(AnnPath("Stamp"));
    host.currentAnnotationSetting = "Stamp";
    Open();
    entry->Form().strCaption = "changed";
    bool saved = false;
    {
        // The limit lasts for this block, so the save runs into it while the reads and test output
        // after it do not.
        CFileSizeLimit full(8);
        saved = entry->Ok();
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(prompt.Texts(), Texts{"Could not save the annotation's file:  " + AnnPath("Stamp")});
    // The record still has its old caption, so a failed write must not leave the list ahead of the
    // file.
    EXPECT_EQ(annotations[0]->m_strCaption, "Roof camera");
    EXPECT_EQ(ReadBytes(AnnPath("Stamp")), before);
    // Saving is what makes an annotation current, so a failed save leaves this null.
    EXPECT_EQ(current, nullptr);
    EXPECT_EQ(host.currentAnnotationSetting, "Stamp");
}

TEST_F(AnnotationEntryTest, DeletingAnAnnotationATransferUsesAsksTwiceAndTheTransferKeepsTheName) {
    AddStored(Sample("Alpha"));
    CAnnotation* stamp = AddStored(Sample("Stamp"));
    AddStored(Sample("Zeta"));
    AddTransferUsing("Stamp");
    current = stamp;
    host.currentAnnotationSetting = "Stamp";
    Open();
    // Used up in order: Yes to the plain question, then No to the one about use, which stops the
    // deletion.
    prompt.Answer(MsgResult::Yes);
    prompt.Answer(MsgResult::No);
    entry->Delete();
    EXPECT_EQ(prompt.Texts(),
              (Texts{"Delete the annotation configuration named 'Stamp'?",
                     "The annotation is currently being used. Are you sure you wish to delete "
                     "annotation named 'Stamp'?"}));
    EXPECT_EQ(annotations.size(), 3u);

    prompt.Clear();
    // No answers are queued this time, and both questions let the deletion through.
    entry->Delete();
    EXPECT_EQ(prompt.Texts().size(), 2u);
    EXPECT_FALSE(fs::exists(AnnPath("Stamp")));
    // The record is destroyed with its list entry, so current has to be cleared or it would
    // dangle.
    EXPECT_EQ(current, nullptr);
    EXPECT_EQ(entry->Names(), (Texts{"Alpha", "Zeta"}));
    EXPECT_EQ(annotations.size(), 2u);
    // The transfer is left naming an annotation that no longer exists.
    EXPECT_EQ(transfers[0]->m_strAnnotation, "Stamp");
    EXPECT_EQ(entry->Form().strName, "Zeta");  // the entry now at the removed place
    // Stamp was at 1 of Alpha, Stamp, Zeta; once it is gone Zeta has moved to 1 and is selected.
    EXPECT_EQ(entry->SelectedName(), 1);
}

TEST_F(AnnotationEntryTest, DeletingTheLastSelectsTheOneBeforeAndTheOnlyOneLeavesNew) {
    AddStored(Sample("Alpha"));
    AddStored(Sample("Zeta"));
    host.currentAnnotationSetting = "Zeta";
    Open();
    // Zeta was at 1 and nothing follows it, so the selection falls back to 0, Alpha. Deleting that
    // empties the list and the form becomes a new one.
    entry->Delete();
    EXPECT_EQ(entry->Form().strName, "Alpha");
    entry->Delete();
    EXPECT_TRUE(annotations.empty());
    EXPECT_EQ(entry->Form().strName, "Untitled");
    EXPECT_EQ(entry->Form().strCaption, "");
    EXPECT_EQ(entry->Form().strLogo, "/tmp/logo.bmp");  // New keeps the logo
    // One question for each deletion, because no transfer uses either annotation.
    EXPECT_EQ(prompt.Texts().size(), 2u);
}

TEST_F(AnnotationEntryTest, DeletionsThatCannotBeDone) {
    AddStored(Sample("Stamp"));
    host.currentAnnotationSetting = "Stamp";
    Open();
    // A folder in the file's place cannot be deleted as a file.
    fs::remove(AnnPath("Stamp"));
    // The inner folder matters: std::filesystem::remove would delete an empty directory, but not
    // one with something in it.
    fs::create_directories(AnnPath("Stamp") + "/in-the-way");
    entry->Delete();
    EXPECT_EQ(prompt.Texts().back(),
              "Could not delete the annotation's file:  " + AnnPath("Stamp"));
    // With the file still in place the record must stay too, or it would come back at the next
    // load.
    EXPECT_EQ(annotations.size(), 1u);
    EXPECT_EQ(entry->Names(), Texts{"Stamp"});

    prompt.Clear();
    // Deletion goes by the name typed in the form, not by the list selection. The question comes
    // first, and that there is no such annotation is reported after it.
    entry->Form().strName = "ghost";
    entry->Delete();
    EXPECT_EQ(prompt.Texts(), (Texts{"Delete the annotation configuration named 'ghost'?",
                                     "Could not delete that annotation"}));

    prompt.Clear();
    // An empty name gives nothing to ask about: the button is disabled and the focus goes to the
    // name.
    entry->Form().strName = "";
    entry->Delete();
    EXPECT_TRUE(prompt.Texts().empty());
    EXPECT_FALSE(entry->IsDeleteEnabled());
    EXPECT_EQ(entry->Focus(), kName);
}

TEST_F(AnnotationEntryTest, NewKeepsFontColourStampPlaceAndLogo) {
    AddStored(Sample("Stamp"));
    host.currentAnnotationSetting = "Stamp";
    Open();
    entry->New();
    const AnnotationForm& f = entry->Form();
    EXPECT_EQ(f.strName, "Untitled");
    EXPECT_EQ(f.strCaption, "");
    EXPECT_EQ(f.nCaptionH, 0);
    EXPECT_EQ(f.nCaptionV, 0);
    EXPECT_EQ(f.nStampFormat, 0);
    // Kept from the sample, while the caption's place beside it went from 2 back to 0.
    EXPECT_EQ(f.nStampH, 1);
    EXPECT_EQ(f.crText, 0x0000FFFFu);
    EXPECT_EQ(f.font.lfFaceName, "Liberation Serif");
    EXPECT_EQ(f.strLogo, "/tmp/logo.bmp");
}

TEST_F(AnnotationEntryTest, ConstructionLoadsOnlyAnEmptyListAndHelpOpensItsPage) {
    CAnnotation sample = Sample("Stamp");
    WriteBytes(AnnPath("Stamp"), StoredBytes(sample));
    // A single byte cannot hold a record, so this file fails to load and is reported, and the good
    // one is still taken.
    WriteBytes(annDir + "/broken.ann", "\x05");
    // The entry is dropped at once; the loaded record stays, because the list belongs to the
    // fixture.
    MakeEntry();
    ASSERT_EQ(annotations.size(), 1u);
    EXPECT_EQ(prompt.Texts(),
              Texts{"Could not load the annotation's file:  " + annDir + "/broken.ann"});
    // This second construction finds a filled list and does not read the folder again, so Stamp is
    // not doubled.
    MakeEntry()->Help();
    EXPECT_EQ(annotations.size(), 1u);
    EXPECT_EQ(host.helpPages, Texts{"annhelp.htm"});
}
