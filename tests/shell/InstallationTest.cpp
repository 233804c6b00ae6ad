/*
 * Checks that InstallDefaults writes the missing settings and makes the base folder without
 * touching what the user already has, and that ReadInstallPath picks the right folder from the
 * environment. The installation tests work on temporary settings and compare the returned result
 * with what is really on disk, read back through the store or QSettings. Settings and base folder
 * are separate steps, so several tests break one and expect the other to succeed. The path tests
 * change environment variables through guards whose scope and order matter.
 */
#include "shell/Installation.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <optional>

#include "framework/SettingsFile.h"
#include "shell/InstallPath.h"
#include "shell/SettingsStore.h"
#include "tests/support/EnvGuard.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/TempSettings.h"

namespace {

using Names = std::vector<std::string>;

// Compared as a whole with valuesWritten, so the order counts as well as the names: it has to be
// the order in which InstallDefaults reports them.
const Names kAllValues{
    "Use RAS",       "RAS Entry Name", "Current Transfer", "Current Schedule", "Current Annotation",
    "Keep Log File", "Log File Size",  "Toolbar Style",    "Button Style",     "Video Position"};

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray FileBytes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A failed ASSERT returns from this helper only, and the calling test carries on. The file is
    // flushed and closed when the helper returns.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class InstallationTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so every test starts with temporary
    // settings of its own.
    CTempSettings m_temp;
};

TEST_F(InstallationTest, AFreshInstallWritesTheDefaultsAndASecondRunChangesNothing) {
    const InstallResult first = InstallDefaults();
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_TRUE(first.createdSettings);
    EXPECT_EQ(first.valuesWritten, kAllValues);
    EXPECT_TRUE(first.createdBaseDir);
    EXPECT_EQ(first.baseDir, m_temp.Home());
    EXPECT_EQ(first.settingsFile, m_temp.SettingsFile());
    EXPECT_TRUE(first.error.empty());
    EXPECT_TRUE(QFileInfo(QString::fromStdString(m_temp.Home())).isDir());

    // Read back through the store, which checks names and kinds together.
    CPromptRecorder prompt;
    CSettingsStore store(prompt);
    EXPECT_EQ(store.GetUseRas(), 0);
    EXPECT_EQ(store.GetRasEntryName(), "");
    EXPECT_EQ(store.GetCurrentTransfer(), "");
    EXPECT_EQ(store.GetCurrentSchedule(), "New Install");
    EXPECT_EQ(store.GetCurrentAnnotation(), "");
    EXPECT_EQ(store.GetKeepLogFile(), 1);
    EXPECT_EQ(store.GetLogFileSize(), 1);
    EXPECT_EQ(store.GetToolbarStyle(), 1);
    EXPECT_EQ(store.GetButtonStyle(), 0);
    EXPECT_EQ(store.GetVideoPosition(), 0);
    EXPECT_TRUE(prompt.Texts().empty());

    // Comparing bytes also catches a second run that rewrites the file with equal values in
    // another form or order, which reading single values would miss.
    const QByteArray before = FileBytes(m_temp.SettingsFile());
    const InstallResult second = InstallDefaults();
    ASSERT_TRUE(second.ok) << second.error;
    EXPECT_FALSE(second.createdSettings);
    EXPECT_TRUE(second.valuesWritten.empty());
    EXPECT_FALSE(second.createdBaseDir);
    EXPECT_EQ(FileBytes(m_temp.SettingsFile()), before);
}

TEST_F(InstallationTest, AnExistingKeyKeepsItsValuesAndGainsOnlyTheMissingOnes) {
    {
        // QSettings writes its changes out at the latest when it is destroyed. The block ends its
        // life before InstallDefaults looks at the file.
        auto settings = OpenUserSettings();
        settings->setValue("Settings/Use RAS", 1);
        settings->setValue("Settings/Current Schedule", "Weekdays");
        // Unreadable by the store, but the user's: installation leaves it alone.
        settings->setValue("Settings/Keep Log File", "abc");
        // An entry in another group, to show that installation leaves the rest of the file as it
        // was.
        settings->setValue("Other/Entry", 7);
    }
    // Made beforehand, so createdBaseDir has to come back false.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_temp.Home())));

    const InstallResult result = InstallDefaults();
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_FALSE(result.createdSettings);
    EXPECT_FALSE(result.createdBaseDir);
    // The ten values less the three set above. "Keep Log File" is missing from the list although
    // its text is no number: being present is enough to be kept.
    EXPECT_EQ(result.valuesWritten,
              (Names{"RAS Entry Name", "Current Transfer", "Current Annotation", "Log File Size",
                     "Toolbar Style", "Button Style", "Video Position"}));

    auto settings = OpenUserSettings();
    EXPECT_EQ(settings->value("Settings/Use RAS").toInt(), 1);
    EXPECT_EQ(settings->value("Settings/Current Schedule").toString(), "Weekdays");
    EXPECT_EQ(settings->value("Settings/Keep Log File").toString(), "abc");
    EXPECT_EQ(settings->value("Other/Entry").toInt(), 7);
    // One of the values reported as written, read from the file to show that the report is true.
    EXPECT_EQ(settings->value("Settings/Toolbar Style").toInt(), 1);
}

TEST_F(InstallationTest, SettingsThatCannotBeWrittenFailWithTheFileNamed) {
    const QString blocker = QString::fromStdString(m_temp.Root()) + "/blocker";
    WriteFile(blocker, "a file where a folder belongs");
    // setPath affects only QSettings objects made after it. A path that leads through a plain file
    // cannot be created by any user, whereas a folder with its write permission removed would not
    // stop root.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, blocker + "/config");

    const InstallResult result = InstallDefaults();
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.createdSettings);
    EXPECT_TRUE(result.valuesWritten.empty());
    EXPECT_NE(result.error.find(result.settingsFile), std::string::npos) << result.error;
    // The other step still runs, so one run shows every problem.
    EXPECT_TRUE(result.createdBaseDir);
}

TEST_F(InstallationTest, ASettingsFileThatCannotBeReadIsLeftAlone) {
    // A folder where the file belongs: it can be neither read nor replaced.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_temp.SettingsFile())));
    const InstallResult result = InstallDefaults();
    EXPECT_FALSE(result.ok);
    // Settings errors have to carry the path, so that the user can tell which file is meant.
    EXPECT_NE(result.error.find(m_temp.SettingsFile()), std::string::npos) << result.error;
    EXPECT_TRUE(QFileInfo(QString::fromStdString(m_temp.SettingsFile())).isDir());
}

TEST_F(InstallationTest, ABaseFolderThatCannotBeMadeFailsWithTheFolderNamed) {
    const QString blocker = QString::fromStdString(m_temp.Root()) + "/blocker";
    WriteFile(blocker, "a file where a folder belongs");
    const std::string home = blocker.toStdString() + "/home";
    // Set after the fixture is built, so this path takes the place of the temporary home for the
    // rest of the test.
    CEnvGuard env("TESSIVO_HOME", home);

    const InstallResult result = InstallDefaults();
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.createdBaseDir);
    EXPECT_EQ(result.baseDir, home);
    EXPECT_NE(result.error.find(home), std::string::npos) << result.error;
    // The reverse of the test with unwritable settings: a base folder that fails does not keep the
    // settings from being written.
    EXPECT_TRUE(result.createdSettings);
}

TEST(InstallPathTest, TessivoHomeWinsAndIsReadOnEveryCall) {
    const struct {
        // Paths are tidied as text: a closing slash goes, double slashes and "." vanish, and
        // "b/.." cancels out. The bytes of a name have to pass through unchanged even where they
        // are not valid UTF-8, or the path would lead to a different folder.
        const char* home;
        const char* path;
    } cases[] = {
        {"/srv/tessivo", "/srv/tessivo"},
        {"/srv/other/", "/srv/other"},
        {"/srv//a/./b/../c", "/srv/a/c"},
        {"/srv/caf\xE9", "/srv/caf\xE9"},  // Latin-1: the folder of those bytes, not another
        {"/srv/caf\xC3\xA9", "/srv/caf\xC3\xA9"},
    };
    // A usable data folder is set as well, so the cases show that the home variable takes
    // precedence over it.
    CEnvGuard data("XDG_DATA_HOME", "/srv/data");
    CEnvGuard home("TESSIVO_HOME", "/srv/first");
    for (const auto& c : cases) {
        // Changed behind the guard, without a new one, so a value cached by the first call would
        // show up here. The outer guard still puts the original back.
        setenv("TESSIVO_HOME", c.home, 1);
        EXPECT_EQ(ReadInstallPath(), c.path);
    }
    // A second guard on the same variable. Guards are destroyed in reverse order, so this one puts
    // back the last case's value and the first guard then restores the original.
    CEnvGuard none("TESSIVO_HOME", std::nullopt);
    setenv("XDG_DATA_HOME", "/srv/d\xE9ta", 1);
    EXPECT_EQ(ReadInstallPath(), "/srv/d\xE9ta/Brenlo/Tessivo");
}

TEST(InstallPathTest, WithoutTessivoHomeThePerUserDataFolderIsUsed) {
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    for (const std::optional<std::string>& unset : {std::optional<std::string>(), {""}}) {
        CEnvGuard home("TESSIVO_HOME", unset);
        {
            // The inner block gives the data variable an absolute folder, which is used directly.
            // Once it ends, the variable is removed and the path is built from HOME with
            // ".local/share" added, the default of the XDG base directory rules.
            CEnvGuard data("XDG_DATA_HOME", root + "/data");
            EXPECT_EQ(ReadInstallPath(), root + "/data/Brenlo/Tessivo");
        }
        CEnvGuard data("XDG_DATA_HOME", std::nullopt);
        CEnvGuard user("HOME", root);
        EXPECT_EQ(ReadInstallPath(), root + "/.local/share/Brenlo/Tessivo");
    }
}

TEST(InstallPathTest, WithoutAnyFolderOfTheUserThereIsNone) {
    CEnvGuard home("TESSIVO_HOME", std::nullopt);
    // Qt would make "/.local/share" of these; a relative folder is no place either.
    for (const char* user : {"", "relative/home"}) {
        CEnvGuard data("XDG_DATA_HOME", std::string(user));
        // Removed so that only HOME could supply a settings folder, and the HOME given here does
        // not qualify.
        CEnvGuard config("XDG_CONFIG_HOME", std::nullopt);
        CEnvGuard userHome("HOME", std::string(user));
        EXPECT_EQ(ReadInstallPath(), "") << user;
        EXPECT_FALSE(HasUserFolder("XDG_CONFIG_HOME")) << user;
        const InstallResult result = InstallDefaults();
        EXPECT_FALSE(result.ok);
        // Both steps fail here, and the one error text has to hold both messages.
        EXPECT_NE(result.error.find("No settings folder"), std::string::npos) << result.error;
        EXPECT_NE(result.error.find(kNoInstallPathText), std::string::npos) << result.error;
    }
    CEnvGuard userHome("HOME", std::nullopt);
    // An absolute folder in the variable itself is enough, even with HOME removed.
    CEnvGuard config("XDG_CONFIG_HOME", "/srv/config");
    EXPECT_TRUE(HasUserFolder("XDG_CONFIG_HOME"));
    EXPECT_FALSE(HasUserFolder("XDG_DATA_HOME"));
}

}  // namespace

namespace {
// Two cameras on one machine: each base folder keeps its own current records beside the user's.
TEST_F(InstallationTest, ABaseFolderWithSettingsOfItsOwnKeepsThemApartFromTheUsers) {
    ASSERT_TRUE(InstallDefaults().ok);
    CPromptRecorder prompt;
    // Each call uses a new temporary store, so every read and write goes to the settings in force
    // at that moment and not to those an older store had opened.
    CSettingsStore(prompt).SetCurrentTransfer("Roof");

    const std::string garden = m_temp.Root() + "/cams/garden";
    {
        CEnvGuard home("TESSIVO_HOME", garden);
        // Passing true puts the settings into the base folder itself. All ten values are written
        // again, because the user's own file does not count for this folder.
        const InstallResult own = InstallDefaults(true);
        ASSERT_TRUE(own.ok) << own.error;
        EXPECT_EQ(own.settingsFile, garden + "/Tessivo.conf");
        EXPECT_TRUE(own.createdBaseDir);
        EXPECT_EQ(own.valuesWritten, kAllValues);
        // Neither the group nor others may read or write the file; all four permission bits have
        // to be clear.
        EXPECT_FALSE(QFileInfo(QString::fromStdString(own.settingsFile)).permissions() &
                     (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                      QFileDevice::WriteOther));
        // A store made the usual way now works on the garden file, as the base folder in force has
        // settings of its own.
        CSettingsStore(prompt).SetCurrentTransfer("Garden");
        EXPECT_EQ(CSettingsStore(prompt).GetCurrentTransfer(), "Garden");
        EXPECT_TRUE(InstallDefaults(true).valuesWritten.empty());
    }
    // The guard is gone and the user's settings are back in force. "Roof" shows that the write of
    // "Garden" did not reach them.
    EXPECT_EQ(CSettingsStore(prompt).GetCurrentTransfer(), "Roof");
    EXPECT_TRUE(prompt.Texts().empty());
}
}  // namespace
