/*
 * Drives the transfer editor through its form instead of a window. A test puts records and
 * schedules into the fixture's lists, sets the current transfer, opens an entry, edits the form it
 * hands out by reference and calls a command such as Ok or Delete. The outcome is read back from
 * the recorded prompts, the shared lists, the files on disk and the calls noted by the host.
 * Answers have to be queued before the command that asks for them, and the recorded texts are
 * cleared between steps.
 */
#include "config/TransferEntry.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/FileSizeLimit.h"

#include "tests/config/TransferEntryFixture.h"

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;
using namespace TransferCtl;

namespace {
// The entry sits behind a pointer so that a test can replace it while the fixture's lists, files
// and host stay as they are.
struct TransferEntryTest : ::testing::Test, TransferEntryFixture {
    std::unique_ptr<CTransferEntry> entry;

    // Builds a fresh entry, so edits left unsaved in the previous form are gone while lists and
    // files remain. The form is filled from the current transfer here, so that has to be set
    // beforehand.
    void Open() {
        entry = MakeEntry();
        entry->Open();
    }
    // A form that passes every check: a new transfer "cam".
    void FillValid() {
        TransferForm& f = entry->Form();
        f.strName = "cam";
        f.strHost = "ftp.example.net";
        f.strUser = "cam";
        f.strPassword = "pw";
        f.strRemoteBase = "shot";
        f.nRemoteExt = 4;
        f.bAnnotate = true;
        f.strAnnotation = "Stamp";
        f.bSaveLocally = true;
        f.strLocalBase = "keep";
    }
};
}  // namespace

// Starts from a valid form and breaks one thing at a time, so the message and the focus can be
// traced to that change.
TEST_F(TransferEntryTest, EachCheckOfOkHasItsMessageAndFocus) {
    struct Case {
        const char* what;
        std::function<void(TransferForm&)> breakIt;
        std::string message;
        int focus;
    };
    const std::string longName(252, 'n');
    // The name with ../ is reported for its slash because that comes before the dots. The NUL case
    // gives its length, since a plain literal would end at the zero byte and leave the valid name
    // ca.
    const Case cases[] = {
        {"empty name", [](TransferForm& f) { f.strName.clear(); },
         "Please specify a name for the transfer.", kName},
        {"Untitled", [](TransferForm& f) { f.strName = "Untitled"; },
         "The transfer name cannot be 'Untitled'.", kName},
        {"full stop", [](TransferForm& f) { f.strName = "a.b"; },
         "The . is an invalid character. Please change the transfer name.", kName},
        {"slash", [](TransferForm& f) { f.strName = "up/../x"; },
         "The / is an invalid character. Please change the transfer name.", kName},
        {"NUL", [](TransferForm& f) { f.strName = std::string("ca\0m", 4); },
         "The transfer name cannot hold a control character such as a line break.", kName},
        {"line break", [](TransferForm& f) { f.strName = "cam\nfake"; },
         "The transfer name cannot hold a control character such as a line break.", kName},
        {"leading space", [](TransferForm& f) { f.strName = " cam"; },
         "The transfer name cannot begin or end with a space.", kName},
        {"trailing space", [](TransferForm& f) { f.strName = "cam "; },
         "The transfer name cannot begin or end with a space.", kName},
        {"252 bytes", [&](TransferForm& f) { f.strName = longName; },
         "The transfer name is too long: it may hold at most 251 bytes.", kName},
        {"no host", [](TransferForm& f) { f.strHost.clear(); },
         "You must specify a host name for the transfer.", kHost},
        {"no user", [](TransferForm& f) { f.strUser.clear(); },
         "You must specify a user name for the transfer.", kUser},
        {"no remote name", [](TransferForm& f) { f.strRemoteBase.clear(); },
         "Please specify a remote file name for the transfer.", kRemoteBase},
        {"annotate without annotation", [](TransferForm& f) { f.strAnnotation.clear(); },
         "You must specify an Annotation with the 'Annotate Image' box checked.", kAnnotation},
        {"unknown annotation, unchecked",
         [](TransferForm& f) {
             // The annotation has to be a listed one even with the box unchecked, and None is not
             // in the list.
             f.bAnnotate = false;
             f.strAnnotation = "None";
         },
         "Please select a valid annotation or create one.", kAnnotation},
        {"save locally without name", [](TransferForm& f) { f.strLocalBase.clear(); },
         "You must specify a Local Filename with the 'Save File Locally' box checked.", kLocalBase},
        {"host with line break", [](TransferForm& f) { f.strHost = "ftp.example.net\r\nDELE x"; },
         "The host name holds a line break.", kHost},
        {"folder with line break", [](TransferForm& f) { f.strRemoteDir = "pics\nRMD /"; },
         "The remote folder holds a line break.", kRemoteDir},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        FillValid();
        c.breakIt(entry->Form());
        prompt.Clear();
        EXPECT_FALSE(entry->Ok());
        EXPECT_EQ(prompt.Texts(), Texts{c.message});
        EXPECT_EQ(entry->Focus(), c.focus);
        // A refused Ok adds no record and writes no file. The list and folder are shared by the
        // cases, so a leak from an earlier one would show up here too.
        EXPECT_TRUE(transfers.empty());
        EXPECT_TRUE(fs::is_empty(trxDir));
    }
}

// Begins with a form that breaks many rules at once and mends the reported one after each refusal,
// so the messages seen spell out the order of the checks.
TEST_F(TransferEntryTest, ChecksRunInTheirOrderAsEachFailureIsMended) {
    Open();
    TransferForm& f = entry->Form();
    // A default form has an empty name, unlike the Untitled of a freshly opened one. The two boxes
    // are then checked to bring in the rules that depend on them.
    f = TransferForm{};
    f.bAnnotate = true;
    f.bSaveLocally = true;
    // Some mends put in a value that breaks the next rule: the name goes from empty to Untitled to
    // a#b before cam passes. The lambdas hold f by reference, so the entry must not be rebuilt
    // while they are in use.
    const std::vector<std::function<void()>> mends = {
        [&] { f.strName = "Untitled"; }, [&] { f.strName = "a#b"; },
        [&] { f.strName = "cam"; },      [&] { f.strHost = "h"; },
        [&] { f.strUser = "u"; },        [&] { f.strRemoteBase = "r"; },
        [&] { f.strAnnotation = "x"; },  [&] { f.strAnnotation = "stamp"; },
        [&] { f.strLocalBase = "l"; },
    };
    Texts seen;
    for (const auto& mend : mends) {
        prompt.Clear();
        // Ok runs before the mend, so each message tells what was wrong before that mend. The last
        // mend is proved by the Ok after the loop.
        EXPECT_FALSE(entry->Ok());
        seen.push_back(prompt.Texts().at(0));
        mend();
    }
    EXPECT_EQ(seen,
              (Texts{
                  "Please specify a name for the transfer.",
                  "The transfer name cannot be 'Untitled'.",
                  "The # is an invalid character. Please change the transfer name.",
                  "You must specify a host name for the transfer.",
                  "You must specify a user name for the transfer.",
                  "Please specify a remote file name for the transfer.",
                  "You must specify an Annotation with the 'Annotate Image' box checked.",
                  "Please select a valid annotation or create one.",
                  "You must specify a Local Filename with the 'Save File Locally' box checked.",
              }));
    prompt.Clear();
    EXPECT_TRUE(entry->Ok());
    EXPECT_TRUE(prompt.Texts().empty());
}

TEST_F(TransferEntryTest, SavingANewTransferWritesWhatTheStoreWritesAndMakesItCurrent) {
    Open();
    FillValid();
    TransferForm& f = entry->Form();
    f.strName = "a+b";  // plus is allowed in transfer names
    f.bRemoteIncrement = true;
    f.strRemoteTo = "";  // an empty "To:" box is 0
    f.bLocalIncrement = true;
    f.strLocalTo = "12";
    // Index 6 is .gif while the remote list stays at 4, .jpg. Writing to the form directly does
    // not link the two lists as the Select methods do.
    f.nLocalExt = 6;
    ASSERT_TRUE(entry->Ok());
    EXPECT_TRUE(prompt.Texts().empty());
    ASSERT_EQ(transfers.size(), 1u);
    CTransfer& saved = *transfers[0];
    EXPECT_EQ(current, &saved);
    EXPECT_EQ(saved.m_strRemoteFile, "shot.jpg");
    EXPECT_EQ(saved.m_strLocalFile, "keep.gif");
    EXPECT_EQ(saved.m_nRemoteCounter, 1);
    EXPECT_EQ(saved.m_nRemoteMax, 0);
    EXPECT_EQ(saved.m_nLocalMax, 12);
    EXPECT_EQ(saved.m_strAnnotation, "Stamp");
    // The file must match, byte for byte, what the record in the list serialises to, so memory and
    // disk agree after a save.
    EXPECT_EQ(ReadBytes(TrxPath("a+b")), StoredBytes(saved));
    EXPECT_EQ(host.currentTransferSetting, "a+b");
    EXPECT_EQ(host.calls, Texts{"ShowTransferInfo"});
    EXPECT_EQ(entry->Names(), Texts{"a+b"});
}

// FillValid leaves keep in the local name box. With local saving unchecked that text is dropped
// and the record gets an empty file name.
TEST_F(TransferEntryTest, ALocalNameIsKeptOnlyWithSaveFileLocally) {
    Open();
    FillValid();
    entry->Form().bSaveLocally = false;
    entry->Form().strName = "untitled";  // only the exact spelling is refused
    ASSERT_TRUE(entry->Ok());
    EXPECT_EQ(transfers[0]->m_strLocalFile, "");
    EXPECT_FALSE(transfers[0]->m_bSaveLocally);
}

TEST_F(TransferEntryTest, SavingTheShownTransferAsksOnlyWhenSomethingChanged) {
    CTransfer* cam = AddStored(Sample("cam"));
    // Not set through the form here, so its survival shows that saving updates the existing record
    // and does not start from a blank one.
    cam->m_strReserved1 = "kept";
    current = cam;
    Open();
    // With the file gone beforehand, its presence afterwards can come only from this Ok.
    fs::remove(TrxPath("cam"));
    ASSERT_TRUE(entry->Ok());  // unchanged: written again without a question
    EXPECT_TRUE(prompt.Texts().empty());
    EXPECT_TRUE(fs::exists(TrxPath("cam")));

    Open();
    entry->Form().strHost = "other.example.net";
    prompt.Answer(MsgResult::No);
    EXPECT_FALSE(entry->Ok());
    EXPECT_EQ(prompt.Texts(), Texts{"'cam'\nThis transfer configuration already exists.\nReplace "
                                    "existing transfer configuration?"});
    EXPECT_EQ(prompt.Requests()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(cam->m_strHost, "ftp.example.net");
    CTransfer onDisk;
    ASSERT_TRUE(LoadBytes(onDisk, ReadBytes(TrxPath("cam"))));
    EXPECT_EQ(onDisk.m_strHost, "ftp.example.net");

    // The refusal leaves the edited host in the form, so Ok can be tried again without typing it
    // anew.
    prompt.Clear();
    prompt.Answer(MsgResult::Yes);
    ASSERT_TRUE(entry->Ok());
    ASSERT_EQ(transfers.size(), 1u);
    EXPECT_EQ(transfers[0].get(), cam);  // changed in place
    EXPECT_EQ(cam->m_strHost, "other.example.net");
    EXPECT_EQ(cam->m_strReserved1, "kept");
    EXPECT_EQ(ReadBytes(TrxPath("cam")), StoredBytes(*cam));
}

// Opening derives the increment box from the stored counter: 4 checks it. Saving then puts the
// counter back to 1, and checking the local box as well raises no question about replacing the
// record.
TEST_F(TransferEntryTest, CountersStartAgainAtOneAndTheIncrementBoxesAreNotCompared) {
    CTransfer sample = Sample("cam");
    sample.m_nRemoteCounter = 4;
    current = AddStored(sample);
    Open();
    EXPECT_TRUE(entry->Form().bRemoteIncrement);
    entry->Form().bLocalIncrement = true;
    ASSERT_TRUE(entry->Ok());
    EXPECT_TRUE(prompt.Texts().empty());
    EXPECT_EQ(current->m_nRemoteCounter, 1);
    EXPECT_EQ(current->m_nLocalCounter, 1);
}

// A new spelling of the same name edits the shown record and does not add a second one. The old
// file has to go, since a file system that tells case apart would otherwise keep both Cam.trx and
// cam.trx.
TEST_F(TransferEntryTest, ANameInAnotherLetterCaseRenamesTheRecordAndItsFile) {
    current = AddStored(Sample("Cam"));
    CTransfer* const record = current;
    Open();
    entry->Form().strName = "cam";
    prompt.Answer(MsgResult::Yes);
    ASSERT_TRUE(entry->Ok());
    EXPECT_EQ(prompt.Texts().size(), 1u);  // the name differs exactly: it asks
    ASSERT_EQ(transfers.size(), 1u);
    EXPECT_EQ(transfers[0].get(), record);
    EXPECT_EQ(record->m_strName, "cam");
    EXPECT_TRUE(fs::exists(TrxPath("cam")));
    EXPECT_FALSE(fs::exists(TrxPath("Cam")));
    EXPECT_EQ(entry->Names(), Texts{"cam"});
    EXPECT_EQ(host.currentTransferSetting, "cam");
}

// The editor shows night while the typed DAY matches day regardless of case, so saving without a
// question would overwrite a record the user is not looking at. The question quotes the typed
// spelling.
TEST_F(TransferEntryTest, TypingTheNameOfAnotherTransferAsksBeforeReplacingIt) {
    AddStored(Sample("day"));
    current = AddStored(Sample("night"));
    Open();
    entry->Form().strName = "DAY";
    prompt.Answer(MsgResult::No);
    EXPECT_FALSE(entry->Ok());
    EXPECT_EQ(prompt.Texts(), Texts{"'DAY'\nThis transfer configuration already exists.\nReplace "
                                    "existing transfer configuration?"});
    EXPECT_EQ(transfers[0]->m_strName, "day");
    EXPECT_EQ(current, transfers[1].get());
}

// When writing fails, the record in memory must stay equal to the old file, and the host must not
// be told of a change.
TEST_F(TransferEntryTest, AFailedSaveKeepsTheOldFileAndRecordAndSaysSo) {
    current = AddStored(Sample("cam"));
    const std::string before = ReadBytes(TrxPath("cam"));
    Open();
    entry->Form().strHost = "other.example.net";
    prompt.Answer(MsgResult::Yes);
    // Declared outside the block so that the checks run after the limiter is destroyed.
    bool saved = false;
    {
        CFileSizeLimit full(8);  // a disk that is full, even for root
        saved = entry->Ok();
    }
    EXPECT_FALSE(saved);
    // Taken from the back because the question about replacing comes first.
    EXPECT_EQ(prompt.Texts().back(), "Could not save the transfer's file:  " + TrxPath("cam"));
    EXPECT_EQ(current->m_strHost, "ftp.example.net");
    EXPECT_EQ(ReadBytes(TrxPath("cam")), before);
    EXPECT_TRUE(host.calls.empty());
}

// A transfer used by a schedule gets two questions. The first round answers No at once, the second
// Yes and then No, and a refusal at either point must leave list, file and schedule alone.
TEST_F(TransferEntryTest, DeletingAsksAndAnsweringNoChangesNothing) {
    current = AddStored(Sample("cam"));
    AddSchedule("daily", current, true);
    Open();
    prompt.Answer(MsgResult::No);
    entry->Delete();
    EXPECT_EQ(prompt.Texts(), Texts{"Delete the transfer configuration named 'cam'?"});

    prompt.Clear();
    prompt.Answer(MsgResult::Yes);
    prompt.Answer(MsgResult::No);
    entry->Delete();
    EXPECT_EQ(prompt.Texts(),
              (Texts{"Delete the transfer configuration named 'cam'?",
                     "The transfer is currently being used. Are you sure you wish to delete "
                     "the'cam'transfer?"}));
    EXPECT_EQ(transfers.size(), 1u);
    EXPECT_TRUE(fs::exists(TrxPath("cam")));
    EXPECT_EQ(schedules[0]->m_strTransfer, "cam");
    EXPECT_TRUE(schedules[0]->m_bActive);
    EXPECT_TRUE(host.calls.empty());
}

// No answer is queued, yet the deletion goes ahead, so the recorder's reply in that case counts as
// agreement.
TEST_F(TransferEntryTest, DeletingAUsedTransferGivesItsSchedulesNoneAndClearsTheCurrentOne) {
    AddStored(Sample("alpha"));
    CTransfer* cam = AddStored(Sample("cam"));
    AddStored(Sample("zulu"));
    current = cam;
    CSchedule* daily = AddSchedule("daily", cam, true);
    CSchedule* weekly = AddSchedule("weekly", cam, false);
    weekly->m_strTransfer = "CAM";  // found ignoring case at loading: uses the record too
    // A schedule on another transfer serves as the control: it must keep its name and have no file
    // afterwards, which shows that just the affected schedules are written.
    CSchedule* other = AddSchedule("other", transfers[0].get(), false);
    Open();
    ASSERT_EQ(entry->SelectedName(), 1);
    entry->Delete();
    EXPECT_EQ(prompt.Texts().size(), 2u);
    // From here on cam points at a destroyed record, so the checks go by name and path.
    EXPECT_FALSE(fs::exists(TrxPath("cam")));
    EXPECT_EQ(current, nullptr);
    ASSERT_EQ(transfers.size(), 2u);
    EXPECT_EQ(entry->Names(), (Texts{"alpha", "zulu"}));
    // Both schedules must lose the pointer as well as the name, or they would refer to freed
    // memory. The change is read back from their files too, so that it lasts beyond this run.
    for (CSchedule* s : {daily, weekly}) {
        EXPECT_EQ(s->m_strTransfer, "None");
        EXPECT_EQ(s->m_pTransfer, nullptr);
        EXPECT_FALSE(s->m_bActive);
        CSchedule onDisk;
        ASSERT_TRUE(LoadBytes(onDisk, ReadBytes(SchPath(s->m_strName))));
        EXPECT_EQ(onDisk.m_strTransfer, "None");
    }
    EXPECT_EQ(other->m_strTransfer, "alpha");
    EXPECT_FALSE(fs::exists(SchPath("other")));
    EXPECT_EQ(host.calls, (Texts{"FillScheduleList", "Reschedule", "ShowTransferInfo"}));
    // The entry now at the removed position is shown.
    EXPECT_EQ(entry->SelectedName(), 1);
    EXPECT_EQ(entry->Form().strName, "zulu");
    EXPECT_EQ(entry->Focus(), kName);
}

// Removing index 1 of two leaves no entry at that position, so the selection falls back to index
// 0. Removing the one that is left gives index -1 and the Untitled form.
TEST_F(TransferEntryTest, DeletingTheLastEntrySelectsTheOneBeforeAndTheOnlyOneClearsTheForm) {
    AddStored(Sample("alpha"));
    current = AddStored(Sample("zulu"));
    Open();
    entry->Delete();
    EXPECT_EQ(entry->Form().strName, "alpha");
    EXPECT_EQ(entry->SelectedName(), 0);
    EXPECT_EQ(current, nullptr);

    // current is already null here. Delete goes by the name in the form, which is now alpha.
    entry->Delete();
    EXPECT_TRUE(transfers.empty());
    EXPECT_EQ(entry->Form().strName, "Untitled");
    EXPECT_EQ(entry->Form().strHost, "");
    EXPECT_EQ(entry->SelectedName(), -1);
}

// If the file cannot be removed, the record, the schedule and the current transfer must all stay,
// or the file would come back as an unexpected transfer at the next load.
TEST_F(TransferEntryTest, ADeletionThatFailsKeepsTheTransferAndItsSchedules) {
    current = AddStored(Sample("cam"));
    AddSchedule("daily", current, true);
    Open();
    // A folder in the file's place cannot be deleted as a file.
    fs::remove(TrxPath("cam"));
    // The inner folder matters: the standard remove call can delete an empty directory, but not a
    // filled one.
    fs::create_directories(TrxPath("cam") + "/in-the-way");
    entry->Delete();
    EXPECT_EQ(prompt.Texts().back(), "Could not delete the transfer's file:  " + TrxPath("cam"));
    EXPECT_EQ(transfers.size(), 1u);
    EXPECT_EQ(schedules[0]->m_strTransfer, "cam");
    EXPECT_TRUE(schedules[0]->m_bActive);
    EXPECT_NE(current, nullptr);
}

// An empty name is ignored without a question and disables the Delete control. An unknown one is
// asked about first and found missing only after the answer.
TEST_F(TransferEntryTest, DeletingWithAnEmptyOrUnknownName) {
    AddStored(Sample("cam"));
    Open();
    entry->Form().strName = "";
    entry->Delete();
    EXPECT_TRUE(prompt.Texts().empty());
    EXPECT_FALSE(entry->IsEnabled(kDelete));

    entry->Form().strName = "ghost";
    entry->Delete();
    EXPECT_EQ(prompt.Texts(), (Texts{"Delete the transfer configuration named 'ghost'?",
                                     "Could not delete that transfer"}));
    EXPECT_EQ(transfers.size(), 1u);
}

// With no current transfer the stored cam is listed but not selected, hence index -1, and the form
// shows its starting values.
TEST_F(TransferEntryTest, OpeningWithoutACurrentTransferShowsTheEmptyForm) {
    AddStored(Sample("cam"));
    Open();
    const TransferForm& f = entry->Form();
    EXPECT_EQ(f.strName, "Untitled");
    EXPECT_EQ(f.strRemoteTo, "1");
    EXPECT_EQ(f.strLocalTo, "1");
    EXPECT_FALSE(f.bSaveLocally);
    EXPECT_FALSE(f.bAnnotate);
    EXPECT_EQ(f.nRemoteExt, 0);
    EXPECT_EQ(entry->SelectedName(), -1);
    EXPECT_EQ(entry->Names(), Texts{"cam"});
    EXPECT_EQ(entry->AnnotationNames(), (Texts{"Logo only", "Stamp"}));
    EXPECT_EQ(entry->Focus(), kName);
}

// The setting stamp is matched to the listed spelling Stamp. Just the name is offered: the box
// stays unchecked.
TEST_F(TransferEntryTest, ANewTransferOffersTheAnnotationInUse) {
    host.currentAnnotationSetting = "stamp";
    Open();
    EXPECT_EQ(entry->Form().strAnnotation, "Stamp");
    EXPECT_FALSE(entry->Form().bAnnotate);
}

TEST_F(TransferEntryTest, ShowingATransferFillsTheForm) {
    CTransfer sample = Sample("cam");
    sample.m_strAnnotation = "stamp";
    // Index 2 is .GIF in capitals; the small .gif is 6, four places further on.
    sample.m_strRemoteFile = "shot.GIF";
    sample.m_nLocalCounter = 2;
    current = AddStored(sample);
    Open();
    const TransferForm& f = entry->Form();
    EXPECT_EQ(f.strName, "cam");
    EXPECT_EQ(f.strAnnotation, "Stamp");  // the listed entry it begins
    EXPECT_EQ(f.strPassword, "secret");
    EXPECT_EQ(f.strRemoteBase, "shot");
    EXPECT_EQ(f.nRemoteExt, 2);
    EXPECT_EQ(f.strLocalBase, "cam");
    EXPECT_EQ(f.nLocalExt, 4);
    EXPECT_EQ(f.strRemoteTo, "5");
    EXPECT_EQ(f.strLocalTo, "3");
    EXPECT_FALSE(f.bRemoteIncrement);
    EXPECT_TRUE(f.bLocalIncrement);
    EXPECT_EQ(entry->SelectedName(), 0);
    EXPECT_TRUE(prompt.Texts().empty());

    // A password that is not kept is not shown, and saving without typing one stores none.
    current->m_bSavePassword = false;
    // A new entry is needed because the form takes the password from the record when it opens.
    Open();
    EXPECT_EQ(entry->Form().strPassword, "");
    ASSERT_TRUE(entry->Ok());
    EXPECT_EQ(current->m_strPassword, "");
}

TEST_F(TransferEntryTest, StoredFileNamesSplitAtTheirLastDot) {
    const std::string unknown = "Graphics format Unknown,\ndoes not match supported extensions";
    // In the first row both names fail: snapshot has no dot and .Jpg mixes cases, so two boxes
    // appear. The base of keep.Jpg is still split off, while a name without a dot leaves its base
    // empty. In the second row the earlier dots stay in the base: yard.640 plus .png at index 7.
    const struct {
        const char *remote, *local;
        std::size_t unknowns;  // boxes shown
        const char *remoteBase, *localBase;
        int remoteExt, localExt;  // 0 also where the list is left as it was
    } cases[] = {
        {"snapshot", "keep.Jpg", 2, "", "keep", 0, 0},
        {"yard.640.png", "keep.v2.JPG", 0, "yard.640", "keep.v2", 7, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remote);
        CTransfer sample = Sample("cam");
        sample.m_strRemoteFile = c.remote;
        sample.m_strLocalFile = c.local;
        // This destroys the record that current points at, so current is set again before the
        // entry opens.
        transfers.clear();
        current = AddStored(sample);
        prompt.Clear();
        Open();
        // Round brackets build a list of that many copies; for zero it is empty, meaning no box at
        // all.
        EXPECT_EQ(prompt.Texts(), Texts(c.unknowns, unknown));
        EXPECT_EQ(entry->Form().strRemoteBase, c.remoteBase);
        EXPECT_EQ(entry->Form().strLocalBase, c.localBase);
        EXPECT_EQ(entry->Form().nRemoteExt, c.remoteExt);
        EXPECT_EQ(entry->Form().nLocalExt, c.localExt);
        if (c.unknowns == 0) {
            // Saved again as they were.
            ASSERT_TRUE(entry->Ok());
            EXPECT_EQ(current->m_strRemoteFile, c.remote);
            EXPECT_EQ(current->m_strLocalFile, c.local);
        }
    }
}

TEST_F(TransferEntryTest, ChoosingAnExtensionInOneListSelectsItInTheOther) {
    Open();
    entry->SelectLocalExtension(6);
    EXPECT_EQ(entry->Form().nRemoteExt, 6);
    entry->SelectRemoteExtension(1);
    EXPECT_EQ(entry->Form().nLocalExt, 1);
}

// Starts from a filled form, since on an empty one cleared boxes could not be told from untouched
// ones. The limit, the save check and the annotation are carried over.
TEST_F(TransferEntryTest, NewEmptiesTheTextBoxesAndKeepsTheChecks) {
    current = AddStored(Sample("cam"));
    Open();
    entry->New();
    const TransferForm& f = entry->Form();
    EXPECT_EQ(f.strName, "Untitled");
    for (const std::string* box : {&f.strHost, &f.strUser, &f.strPassword, &f.strRemoteBase,
                                   &f.strRemoteDir, &f.strLocalDir, &f.strLocalBase}) {
        EXPECT_EQ(*box, "");
    }
    EXPECT_TRUE(f.bSaveLocally);
    EXPECT_EQ(f.strRemoteTo, "5");
    EXPECT_EQ(f.strAnnotation, "Stamp");
}

TEST_F(TransferEntryTest, TheCheckBoxesEnableTheirControls) {
    Open();
    // IsEnabled follows the form as it is at the time of the call, so the loop can alter the boxes
    // without reopening.
    TransferForm& f = entry->Form();
    struct Case {
        bool remote, local, localInc, annotate;
        std::vector<int> enabled, disabled;
    };
    // The first row shows the nesting: the local increment box is checked, yet its limit stays
    // disabled because saving locally is off. The third row has both checked, and the limit
    // becomes usable.
    const Case cases[] = {
        {false,
         false,
         true,
         false,
         {kName, kHost},
         {kRemoteTo, kRemoteSpin, kLocalDir, kLocalBase, kLocalExt, kLocalIncrement, kLocalTo,
          kLocalSpin, kAnnotation}},
        {true,
         true,
         false,
         true,
         {kRemoteTo, kRemoteSpin, kLocalDir, kLocalBase, kLocalExt, kLocalIncrement, kAnnotation},
         {kLocalTo, kLocalSpin}},
        {false, true, true, false, {kLocalTo, kLocalSpin}, {kRemoteTo, kAnnotation}},
    };
    for (const Case& c : cases) {
        f.bRemoteIncrement = c.remote;
        f.bSaveLocally = c.local;
        f.bLocalIncrement = c.localInc;
        f.bAnnotate = c.annotate;
        for (int id : c.enabled) {
            EXPECT_TRUE(entry->IsEnabled(id)) << id;
        }
        for (int id : c.disabled) {
            EXPECT_FALSE(entry->IsEnabled(id)) << id;
        }
    }
}

// The entry returned by MakeEntry is dropped at once; the loaded record outlives it because the
// list belongs to the fixture.
TEST_F(TransferEntryTest, ConstructionLoadsOnlyAnEmptyList) {
    CTransfer sample = Sample("cam");
    sample.m_strAnnotation = "Gone";
    WriteBytes(TrxPath("cam"), StoredBytes(sample));
    MakeEntry();
    ASSERT_EQ(transfers.size(), 1u);
    EXPECT_EQ(transfers[0]->m_strAnnotation, "None");  // no such annotation
    EXPECT_FALSE(transfers[0]->m_bAnnotate);

    // The folder now holds two files, but a list that already has a record is not loaded again, so
    // the count stays at 1.
    WriteBytes(TrxPath("more"), StoredBytes(sample));
    MakeEntry();
    EXPECT_EQ(transfers.size(), 1u);
}

TEST_F(TransferEntryTest, EditNamedShowsTheNamedTransferAndPutsTheCurrentOneBack) {
    CTransfer* day = AddStored(Sample("day"));
    CTransfer* night = AddStored(Sample("night"));
    current = day;
    entry = MakeEntry();
    std::string shown;
    // The callback takes the place of showing the dialog. While it runs, night is the current
    // transfer, found from NIGHT ignoring case; afterwards day is current again.
    EXPECT_TRUE(entry->EditNamed("NIGHT", [&] {
        entry->Open();
        shown = entry->Form().strName;
        return true;
    }));
    EXPECT_EQ(shown, "night");
    EXPECT_EQ(current, day);

    // The transfer that was current is deleted meanwhile: none is current afterwards.
    entry->EditNamed("night", [&] {
        entry->Open();
        // Index 0 is day, the very transfer to be put back. Delete destroys its record, so
        // restoring a remembered pointer would leave current dangling.
        entry->SelectName(0);
        entry->Delete();
        return false;
    });
    EXPECT_EQ(current, nullptr);
    EXPECT_EQ(transfers[0].get(), night);
}

// The host's annotation setting is borrowed while the callback runs: it starts as the annotation
// in the box, its final value is carried into the box, and the old setting is then restored.
TEST_F(TransferEntryTest, EditAnnotationOpensOnTheBoxAndPutsTheSettingBack) {
    current = AddStored(Sample("cam"));
    host.currentAnnotationSetting = "Logo only";
    Open();
    std::string openedOn;
    entry->EditAnnotation([&] {
        openedOn = host.currentAnnotationSetting;
        host.annotations.push_back("Fresh");
        host.currentAnnotationSetting = "fresh";
        return true;
    });
    EXPECT_EQ(openedOn, "Stamp");
    EXPECT_EQ(entry->Form().strAnnotation, "Fresh");
    EXPECT_EQ(entry->AnnotationNames(), (Texts{"Fresh", "Logo only", "Stamp"}));
    EXPECT_EQ(host.currentAnnotationSetting, "Logo only");
}

TEST_F(TransferEntryTest, HelpOpensTheTransferPage) {
    Open();
    entry->Help();
    EXPECT_EQ(host.calls, Texts{"OpenHelp trxhelp.htm"});
}

TEST_F(TransferEntryTest, WhileASendRunsOnlyTheTransferBeingSentStaysAsItIs) {
    current = AddStored(Sample("cam"));
    AddStored(Sample("yard"));
    const std::string before = ReadBytes(TrxPath("cam"));
    // Differs in case from the stored cam, so the match with the transfer being sent must ignore
    // case.
    host.sendingTransfer = "CAM";
    const Texts wait{
        "Please wait until Tessivo stops sending images or stop continuous send and try again."};
    Open();
    entry->Form().strHost = "other.example.net";
    EXPECT_FALSE(entry->Ok());
    // The wait text stands alone: the refusal comes in place of the question about replacing, and
    // for Delete in place of the question about deleting.
    EXPECT_EQ(prompt.Texts(), wait);
    EXPECT_EQ(prompt.Requests()[0].icon, MsgIcon::Stop);
    prompt.Clear();
    entry->Delete();
    EXPECT_EQ(prompt.Texts(), wait);
    EXPECT_EQ(current->m_strHost, "ftp.example.net");
    EXPECT_EQ(ReadBytes(TrxPath("cam")), before);

    // OK on the transfer being sent as it is shown changes nothing and is not refused.
    prompt.Clear();
    entry->Form().strHost = "ftp.example.net";
    EXPECT_TRUE(entry->Ok());
    EXPECT_TRUE(prompt.Texts().empty());
    EXPECT_EQ(ReadBytes(TrxPath("cam")), before);

    // Another transfer may be changed and deleted, and a new one added.
    Open();
    entry->SelectName(1);
    ASSERT_EQ(entry->Form().strName, "yard");
    entry->Form().strHost = "yard.example.net";
    EXPECT_TRUE(entry->Ok());
    EXPECT_EQ(transfers[1]->m_strHost, "yard.example.net");
    prompt.Clear();
    prompt.Answer(MsgResult::Yes);
    entry->Delete();
    EXPECT_EQ(prompt.Texts(), Texts{"Delete the transfer configuration named 'yard'?"});
    EXPECT_FALSE(fs::exists(TrxPath("yard")));

    prompt.Clear();
    // Giving the form a name not yet in the list makes Ok add a record without a question, even
    // while cam is being sent.
    entry->Form().strName = "night";
    entry->Form().strHost = "ftp.example.net";
    EXPECT_TRUE(entry->Ok());
    EXPECT_TRUE(prompt.Texts().empty());
    EXPECT_EQ(transfers.size(), 2u);
}
