/*
 * Checks the store of ten named values: what each failed access shows and returns, and which
 * numbers and texts survive being written and read. The table from ValueCases describes every
 * value with its accessors and messages, so that one loop can put all ten through the same test.
 * The fixture starts without a settings key, and tests that need readable values call CreateKey or
 * Store first. Those helpers use settings objects of their own, so the store is compared with
 * something other than itself. A derived fixture repeats the writes against a file that can be
 * read but not written.
 */
#include "shell/SettingsStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QVariant>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "framework/SettingsFile.h"
#include "shell/Options.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/TempSettings.h"

namespace {

using Texts = std::vector<std::string>;

// A value's accessors with numbers carried as decimal text, so that one table covers both kinds.
struct SAccess {
    std::function<std::string(CSettingsStore&)> get;
    std::function<void(CSettingsStore&, const std::string&)> set;
};

// The lambdas capture the member pointers by value, so they stay valid after this function
// returns. std::stoi throws on text that does not start with a number, so the sample of a numeric
// row has to be decimal text such as "-5".
SAccess Number(int32_t (CSettingsStore::*get)(), void (CSettingsStore::*set)(int32_t)) {
    return {[get](CSettingsStore& s) { return std::to_string((s.*get)()); },
            [set](CSettingsStore& s, const std::string& v) { (s.*set)(std::stoi(v)); }};
}

SAccess Text(std::string (CSettingsStore::*get)(),
             void (CSettingsStore::*set)(const std::string&)) {
    return {[get](CSettingsStore& s) { return (s.*get)(); },
            [set](CSettingsStore& s, const std::string& v) { (s.*set)(v); }};
}

// One row of the table. Access can fail in two stages: the open texts belong to a missing key, the
// read text to a key whose value is absent or unfit, and the write text to a key that opens but
// cannot take the value.
struct SValueCase {
    const char* name;
    SAccess access;
    bool isText;
    // Distinct per value, so a getter reading its neighbour's name is caught.
    std::string sample;
    std::string readOpenFailure;
    std::string readFailure;
    std::string writeOpenFailure;
    // Empty: not reported.
    std::string writeFailure;

    // What a getter returns after a failure, in the text form that SAccess uses; "-1" is
    // kReadFailed.
    std::string Failed() const { return isText ? "" : "-1"; }
};

using S = CSettingsStore;

// The wording differs slightly between rows, for instance "the Tessivo registry keys" and "Tessivo
// registry keys", and the tests compare whole strings, so the texts must not be evened out.
// Schedule and annotation show one text for both read stages. The four text values have no write
// failure text.
const std::vector<SValueCase>& ValueCases() {
    static const std::vector<SValueCase> cases{
        {"Use RAS", Number(&S::GetUseRas, &S::SetUseRas), false, "1",
         "Could not open the Tessivo registry keys.", "Could not open the Use RAS registry key.",
         "Could not open Tessivo registry settings.",
         "Could not write to the registry for Use RAS"},
        {"RAS Entry Name", Text(&S::GetRasEntryName, &S::SetRasEntryName), true, "Office line",
         "Could not read the current Connection Name from the registry.",
         "Could not read the Connection Name from the registry.",
         "Could not open Tessivo registry settings.", ""},
        {"Current Transfer", Text(&S::GetCurrentTransfer, &S::SetCurrentTransfer), true, "Roof",
         "Could not open Tessivo registry keys.",
         "Could not read the Current Transfer from registry.",
         "Could not open Tessivo registry keys.", ""},
        {"Current Schedule", Text(&S::GetCurrentSchedule, &S::SetCurrentSchedule), true, "Weekdays",
         "Could not read the current schedule from the registry.",
         "Could not read the current schedule from the registry.",
         "Could not open the current schedule from the registry.", ""},
        {"Current Annotation", Text(&S::GetCurrentAnnotation, &S::SetCurrentAnnotation), true,
         "Caption", "Could not read the current Annotation from the registry.",
         "Could not read the current Annotation from the registry.",
         "Could not open the current Annotation from the registry.", ""},
        {"Keep Log File", Number(&S::GetKeepLogFile, &S::SetKeepLogFile), false, "2",
         "Could not open the Tessivo registry keys.",
         "Could not open keep log file from the registry",
         "Could not open Tessivo registry settings.",
         "Could not write to the registry for keep log file"},
        {"Log File Size", Number(&S::GetLogFileSize, &S::SetLogFileSize), false, "3",
         "Could not open the Tessivo registry keys.",
         "Could not open the log file size from the registry",
         "Could not open Tessivo registry settings.",
         "Could not write to the registry for log file size"},
        {"Toolbar Style", Number(&S::GetToolbarStyle, &S::SetToolbarStyle), false, "4",
         "Could not open the Tessivo registry keys.",
         "Could not open the toolbar style from the registry",
         "Could not open Tessivo registry settings.",
         "Could not write to the registry for toolbar style"},
        {"Button Style", Number(&S::GetButtonStyle, &S::SetButtonStyle), false, "-5",
         "Could not open the Tessivo registry keys.",
         "Could not open the button style from the registry",
         "Could not open Tessivo registry settings.",
         "Could not write to the registry for button style"},
        {"Video Position", Number(&S::GetVideoPosition, &S::SetVideoPosition), false, "6",
         "Could not open the Tessivo registry keys.",
         "Could not open the video position from the registry",
         "Could not open Tessivo registry settings.",
         "Could not write to the registry for Video Position"},
    };
    return cases;
}

// The part before the slash is the QSettings group that the tests call the key. Spaces in a name
// are escaped as %20 in the file itself.
QString KeyOf(const std::string& name) {
    return QString::fromStdString("Settings/" + name);
}

class SettingsStoreTest : public ::testing::Test {
protected:
    // Stores one value the way another process would: through its own settings object.
    void Store(const std::string& name, const QVariant& value) {
        auto settings = OpenUserSettings();
        settings->setValue(KeyOf(name), value);
        // setValue reports nothing, so the value is flushed here and the status then shows whether
        // the write worked.
        settings->sync();
        ASSERT_EQ(settings->status(), QSettings::NoError);
    }
    // The key with a value that is none of the ten.
    void CreateKey() { Store("Unrelated", 1); }

    // A group is listed only while something is stored under it, which is why CreateKey needs a
    // value at all.
    bool KeyExists() { return OpenUserSettings()->childGroups().contains("Settings"); }

    // Declared first, so the temporary settings exist before the store is built and are removed
    // after it is gone.
    CTempSettings m_temp;
    CPromptRecorder m_prompt;
    CSettingsStore m_store{m_prompt};
};

TEST_F(SettingsStoreTest, WithTheKeyMissingEachAccessShowsItsOwnTextAndCreatesNothing) {
    for (const auto& c : ValueCases()) {
        SCOPED_TRACE(c.name);
        m_prompt.Clear();
        EXPECT_EQ(c.access.get(m_store), c.Failed());
        EXPECT_EQ(m_prompt.Texts(), Texts{c.readOpenFailure});

        m_prompt.Clear();
        c.access.set(m_store, c.sample);
        EXPECT_EQ(m_prompt.Texts(), Texts{c.writeOpenFailure});
        // Checked after each write, because a setter that created the key would turn the open
        // failures of the following rows into read failures.
        EXPECT_FALSE(KeyExists());
    }
    // Neither the failed writes nor the reads may leave so much as an empty file behind.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(m_temp.SettingsFile())));
    for (const auto& request : m_prompt.Requests()) {
        EXPECT_EQ(request.buttons, MsgButtons::Ok);
    }
}

TEST_F(SettingsStoreTest, AValueMissingFromTheKeyShowsItsReadFailure) {
    // The key now opens, so the same getters get as far as the second stage and show the other
    // text.
    CreateKey();
    for (const auto& c : ValueCases()) {
        SCOPED_TRACE(c.name);
        m_prompt.Clear();
        EXPECT_EQ(c.access.get(m_store), c.Failed());
        EXPECT_EQ(m_prompt.Texts(), Texts{c.readFailure});
    }
}

TEST_F(SettingsStoreTest, EveryValueIsStoredUnderItsNameAndReadBackByAFreshStore) {
    CreateKey();
    // All ten are written before the first is read, so two values sharing a name would overwrite
    // each other and show the wrong sample.
    for (const auto& c : ValueCases()) {
        c.access.set(m_store, c.sample);
    }
    CPromptRecorder prompt;
    CSettingsStore fresh(prompt);
    for (const auto& c : ValueCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.access.get(fresh), c.sample);
        // Looks the value up without the store: a getter and a setter that shared a wrong name
        // would agree with each other but fail here.
        const QVariant stored = OpenUserSettings()->value(KeyOf(c.name));
        EXPECT_EQ(stored.toString().toStdString(), c.sample);
    }
    EXPECT_TRUE(m_prompt.Texts().empty());
    EXPECT_TRUE(prompt.Texts().empty());
}

TEST_F(SettingsStoreTest, ANumberIsReadSignedAndAStoredTextThatIsNoInt32FailsToRead) {
    CreateKey();
    // Nothing: a read failure.
    const std::vector<std::pair<QVariant, std::optional<int32_t>>> cases{
        {-1, -1},
        {2, 2},
        {QString("-1"), -1},
        {QString("2147483647"), std::numeric_limits<int32_t>::max()},
        {QString("-2147483648"), std::numeric_limits<int32_t>::min()},
        {QString("2147483648"), std::nullopt},
        {QString("4294967295"), std::nullopt},
        {QString("abc"), std::nullopt},
        {QString("1.5"), std::nullopt},
        {QString("0x10"), std::nullopt},
        {QString(""), std::nullopt},
        {QStringList{"1", "2"}, std::nullopt},
    };
    // The limits are those of int32: 2147483647 is read, while 2147483648 is one too many.
    // 4294967295 would become -1 if it were cut to 32 bits, so it has to fail and not wrap. Only
    // plain decimal text counts, which rules out the fraction, the hexadecimal form, the empty
    // text and the list.
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(stored.toString().toStdString());
        Store("Use RAS", stored);
        m_prompt.Clear();
        EXPECT_EQ(m_store.GetUseRas(), expected.value_or(CSettingsStore::kReadFailed));
        // A stored -1 and a failed read return the same number, so only the message tells them
        // apart.
        EXPECT_EQ(m_prompt.Texts(),
                  expected ? Texts{} : Texts{"Could not open the Use RAS registry key."});
    }
}

TEST_F(SettingsStoreTest, TextsRoundTripUpToTheFirstZeroByte) {
    CreateKey();
    // Several of these are awkward for the settings file: an unquoted comma separates list items,
    // outer spaces are trimmed unless quoted, and @ByteArray( is the mark QSettings itself puts
    // before raw bytes. The explicit length of 5 keeps the zero byte in the written string, since
    // the bare literal would already end at "ab". In "half \xC3" the last byte opens a two-byte
    // UTF-8 character that is never completed.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", ""},
        {"Roof, north", "Roof, north"},
        {" padded ", " padded "},
        {"G\u00e4rten \u2600", "G\u00e4rten \u2600"},
        {"None", "None"},
        {"line\nbreak", "line\nbreak"},
        {std::string("ab\0cd", 5), "ab"},
        // Bytes that are no UTF-8 (Latin-1 names) come back as they were, each its own text.
        {"caf\xE9", "caf\xE9"},
        {"caf\xE8", "caf\xE8"},
        {"\xFF\xFE", "\xFF\xFE"},
        {"half \xC3", "half \xC3"},
        {std::string(499, '\xE9'), std::string(499, '\xE9')},
        {"@ByteArray(x)", "@ByteArray(x)"},
    };
    for (const auto& [written, expected] : cases) {
        SCOPED_TRACE(written);
        m_store.SetCurrentTransfer(written);
        EXPECT_EQ(m_store.GetCurrentTransfer(), expected);
    }
    EXPECT_TRUE(m_prompt.Texts().empty());
}

TEST_F(SettingsStoreTest, UTF8TextsStayPlainStringsInTheFileSoEarlierFilesReadTheSame) {
    CreateKey();
    // As earlier versions wrote every text.
    Store("Current Annotation", QString::fromUtf8("Gr\u00f6\u00dfe"));
    EXPECT_EQ(m_store.GetCurrentAnnotation(), "Gr\u00f6\u00dfe");

    m_store.SetCurrentTransfer("Gr\u00f6\u00dfe");
    // Valid UTF-8 is stored as a string. In "caf\xE9" the last byte opens a longer UTF-8 character
    // that never follows, so that text is stored as raw bytes instead.
    EXPECT_EQ(OpenUserSettings()->value(KeyOf("Current Transfer")).typeId(), QMetaType::QString);
    m_store.SetCurrentTransfer("caf\xE9");
    EXPECT_EQ(OpenUserSettings()->value(KeyOf("Current Transfer")).toByteArray(),
              QByteArray("caf\xE9"));
    // One byte more than the 499 that still come back. The write itself shows nothing; the single
    // text recorded below comes from the read.
    m_store.SetCurrentTransfer(std::string(500, '\xE9'));
    EXPECT_EQ(m_store.GetCurrentTransfer(), "");
    EXPECT_EQ(m_prompt.Texts(), Texts{"Could not read the Current Transfer from registry."});
}

TEST_F(SettingsStoreTest, ATextOf500StoredBytesOrMoreFailsToRead) {
    CreateKey();
    const std::string twoByte = "\u00e9";
    std::string multibyte499;
    // 249 characters of two bytes make 498, and the x brings the text to 499 bytes, the longest
    // that can be read. Cutting at 498 later removes just the x, so no character is split.
    for (int i = 0; i < 249; ++i) {
        multibyte499 += twoByte;
    }
    multibyte499 += "x";
    const std::vector<std::pair<std::string, bool>> cases{
        {std::string(499, 'x'), true},
        {std::string(500, 'x'), false},
        {std::string(4000, 'x'), false},
        {multibyte499, true},
        // 500 bytes in 250 characters: the limit counts bytes.
        {multibyte499.substr(0, 498) + twoByte, false},
    };
    for (const auto& [text, fits] : cases) {
        SCOPED_TRACE(text.size());
        // Goes around the store's setter, so that the limit on reading is tested by itself.
        Store("Current Annotation", QString::fromStdString(text));
        m_prompt.Clear();
        EXPECT_EQ(m_store.GetCurrentAnnotation(), fits ? text : "");
        EXPECT_EQ(
            m_prompt.Texts(),
            fits ? Texts{} : Texts{"Could not read the current Annotation from the registry."});
    }
}

TEST_F(SettingsStoreTest, AValueChangedBehindTheStoreIsSeenByTheNextRead) {
    CreateKey();
    m_store.SetCurrentSchedule("Weekdays");
    // The store has just written this value, so a copy kept in memory would still answer
    // "Weekdays". A read has to go back to the settings.
    Store("Current Schedule", QString("Weekends"));
    EXPECT_EQ(m_store.GetCurrentSchedule(), "Weekends");
}

TEST_F(SettingsStoreTest, FillOptionsCopiesEachValueIntoItsOwnField) {
    // Five different numbers, so swapped fields show up. They also lie outside the ranges that
    // have radio buttons, and must be copied as they are: no range is checked here.
    Store("Keep Log File", 11);
    Store("Log File Size", 12);
    Store("Toolbar Style", 13);
    Store("Button Style", 14);
    Store("Video Position", 15);
    COptions options;
    m_store.FillOptions(options);
    EXPECT_EQ(options.GetKeepLogFile(), 11);
    EXPECT_EQ(options.GetLogFileSize(), 12);
    EXPECT_EQ(options.GetToolbarStyle(), 13);
    EXPECT_EQ(options.GetButtonStyle(), 14);
    EXPECT_EQ(options.GetVideoPosition(), 15);
    EXPECT_TRUE(m_prompt.Texts().empty());
}

TEST_F(SettingsStoreTest, FillOptionsReportsInTheStartUpOrder) {
    COptions options;
    m_store.FillOptions(options);
    // Five equal texts show that filling carries on after a failure and tries the remaining
    // values.
    EXPECT_EQ(m_prompt.Texts(), Texts(5, "Could not open the Tessivo registry keys."));
    for (int32_t field :
         {options.GetKeepLogFile(), options.GetLogFileSize(), options.GetToolbarStyle(),
          options.GetButtonStyle(), options.GetVideoPosition()}) {
        // The failure value lands in the options like any other number, so whoever reads them must
        // expect -1.
        EXPECT_EQ(field, CSettingsStore::kReadFailed);
    }

    // The open-failure texts are all alike; the read-failure texts show the order.
    CreateKey();
    m_prompt.Clear();
    m_store.FillOptions(options);
    // Keep log, log size, toolbar, button, video: the messages appear in the order of the reads,
    // so moving a read in FillOptions changes what the user sees first.
    EXPECT_EQ(m_prompt.Texts(), (Texts{"Could not open keep log file from the registry",
                                       "Could not open the log file size from the registry",
                                       "Could not open the toolbar style from the registry",
                                       "Could not open the button style from the registry",
                                       "Could not open the video position from the registry"}));
}

TEST(SettingsStoreNoSchedule, OnlyTheThreeExactNamesMeanNoSchedule) {
    // A schedule that is really called "None" cannot be told from having no schedule.
    for (const char* name : {"", "None", "New Install"}) {
        EXPECT_TRUE(CSettingsStore::IsNoSchedule(name)) << name;
    }
    // The comparison is exact: another letter case or a single space at either end makes it an
    // ordinary schedule name.
    for (const char* name : {"none", "NONE", "New install", " None", "None ", "Weekdays"}) {
        EXPECT_FALSE(CSettingsStore::IsNoSchedule(name)) << name;
    }
}

// Root ignores file permissions, so the file is made unwritable another way: it stays readable
// at a path just under the system's path length limit, where the lock file that every write
// takes first cannot be named.
class SettingsStoreWriteFailureTest : public SettingsStoreTest {
protected:
    void SetUp() override {
        const QString tail = "/Brenlo/Tessivo.conf";
        // With the terminating zero this path takes 4094 of the 4096 bytes, so a name three or
        // more characters longer no longer fits.
        const qsizetype pathLength = 4093;  // PATH_MAX is 4096 with the terminating zero
        QString dir = QString::fromStdString(m_temp.Root()) + "/unwritable";
        while (dir.size() + tail.size() < pathLength) {
            // Adds a slash and up to 200 letters a round, which keeps each directory name within
            // the usual limit of 255. The last round is shortened to hit the length exactly: with
            // 300 characters to go, the first round adds 201 and the second a slash and 98
            // letters.
            dir +=
                "/" +
                QString(std::min<qsizetype>(200, pathLength - tail.size() - dir.size() - 1), 'd');
        }
        ASSERT_TRUE(QDir().mkpath(dir + "/Brenlo"));
        // Written as a plain file, because QSettings could not save at this path. Two values are
        // enough for the key to count as present.
        QFile file(dir + tail);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Settings]\nUse%20RAS=0\nCurrent%20Transfer=Roof\n");
        file.close();
        // setPath affects only settings objects made afterwards. The store already exists at this
        // point, so the test depends on it opening its settings after construction.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir);
        m_strFile = dir + tail;
    }

    // Reads the bytes directly, since a QSettings object could answer from changes it holds in
    // memory and never saved.
    QByteArray FileBytes() const {
        QFile file(m_strFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString m_strFile;
};

TEST_F(SettingsStoreWriteFailureTest, ANumberThatCannotBeWrittenIsReportedATextIsNot) {
    // Proves that the store reaches the prepared file; otherwise the loop would meet open failures
    // and not write failures.
    ASSERT_EQ(m_store.GetUseRas(), 0) << "the key must be readable";
    const QByteArray before = FileBytes();
    for (const auto& c : ValueCases()) {
        SCOPED_TRACE(c.name);
        m_prompt.Clear();
        c.access.set(m_store, c.sample);
        // Number rows show their own text, while text rows must stay silent although their value
        // was not stored either.
        EXPECT_EQ(m_prompt.Texts(), c.writeFailure.empty() ? Texts{} : Texts{c.writeFailure});
    }
    // A failed write must leave the old contents whole. For the silent text rows this is the only
    // evidence that nothing was stored.
    EXPECT_EQ(FileBytes(), before);
}

}  // namespace
