// Where the one-instance lock and the camera claims lie, with or without the session's runtime
// folder: never a place that another user could have made first, or may enter or replace, and
// always one that a program started with the session and one started without it both find.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <functional>
#include <string>

#include "app/DeviceClaim.h"
#include "app/InstanceGuard.h"
#include "app/RuntimeFolder.h"
#include "tests/support/EnvGuard.h"

namespace fs = std::filesystem;

namespace {
struct FolderCase {
    const char* name;
    // Makes what lies there before the program starts, in root.
    std::function<void(const std::string& root)> arrange;
    bool runtimeSet;
    bool make;
    // Where the lock goes, under root; empty: nowhere.
    std::string expected;
    // Part of the problem told when it goes nowhere.
    std::string problem;
};

void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << c.name;
}

void Folder(const std::string& path, mode_t mode) {
    fs::create_directories(path);
    ::chmod(path.c_str(), mode);
}

// Stands for another user's folder; only root can give a folder away.
bool GiveAway(const std::string& path) {
    return ::geteuid() == 0 && ::chown(path.c_str(), 65534, 65534) == 0;
}

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::string TempLeftByAnother(const std::string& root) {
    const std::string dir = root + "/tmp/tessivo-runtime-" + std::to_string(::geteuid());
    Folder(dir, 0777);
    GiveAway(dir);
    return dir;
}

const FolderCase kCases[] = {
    {"private_runtime_folder", [](const std::string& r) { Folder(r + "/run", 0700); }, true, true,
     "/run", ""},
    {"runtime_folder_open_to_others_then_base",
     [](const std::string& r) {
         Folder(r + "/run", 0755);
         Folder(r + "/base", 0755);
     },
     true, true, "/base/.run", ""},
    // A base folder not made yet is made: the temporary folder, where another user may have
    // made the name first, is never used.
    {"base_not_made_yet_with_a_temp_folder_lying_in_wait",
     [](const std::string& r) { TempLeftByAnother(r); }, false, true, "/base/.run", ""},
    {"a_look_makes_nothing", [](const std::string& r) { TempLeftByAnother(r); }, false, false, "",
     ""},
    {"run_folder_open_to_others_then_cache",
     [](const std::string& r) {
         Folder(r + "/base", 0755);
         Folder(r + "/base/.run", 0777);
     },
     false, true, "/home/.cache/tessivo-run", ""},
    {"run_folder_a_link_then_cache",
     [](const std::string& r) {
         Folder(r + "/base", 0755);
         Folder(r + "/elsewhere", 0700);
         fs::create_directory_symlink(r + "/elsewhere", r + "/base/.run");
     },
     false, true, "/home/.cache/tessivo-run", ""},
    {"base_writable_by_the_group_then_cache",
     [](const std::string& r) { Folder(r + "/base", 0775); }, false, true,
     "/home/.cache/tessivo-run", ""},
    {"nowhere_safe",
     [](const std::string& r) {
         Folder(r + "/base", 0777);
         Folder(r + "/home/.cache/tessivo-run", 0777);
     },
     false, true, "", "tessivo-run may be entered by other users (mode 0777)"},
};

class RuntimeFolderTest : public ::testing::TestWithParam<FolderCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_root = m_dir.path().toStdString();
        Folder(m_root + "/home", 0700);
        Folder(m_root + "/tmp", 0777);
    }

    // The environment of a start from cron or su: no runtime folder unless the case gives one.
    void Environment(bool runtimeSet) {
        m_runtime.emplace("XDG_RUNTIME_DIR",
                          runtimeSet ? std::optional<std::string>(m_root + "/run") : std::nullopt);
    }

    QTemporaryDir m_dir;
    std::string m_root;
    CEnvGuard m_home{"HOME", m_dir.path().toStdString() + "/home"};
    CEnvGuard m_base{"TESSIVO_HOME", m_dir.path().toStdString() + "/base"};
    CEnvGuard m_cache{"XDG_CACHE_HOME", std::nullopt};
    CEnvGuard m_temp{"TMPDIR", m_dir.path().toStdString() + "/tmp"};
    std::optional<CEnvGuard> m_runtime;
};

TEST_P(RuntimeFolderTest, TheLockLiesOnlyWhereNoOtherUserCanHoldIt) {
    const FolderCase& c = GetParam();
    c.arrange(m_root);
    Environment(c.runtimeSet);
    const RuntimeFolder found = FindRuntimeFolder(c.make);
    if (c.expected.empty()) {
        EXPECT_TRUE(found.strPath.isEmpty()) << found.strPath.toStdString();
        EXPECT_NE(found.strProblem.find(c.problem), std::string::npos) << found.strProblem;
        EXPECT_EQ(c.make, fs::exists(m_root + "/base")) << "a look made the base folder";
        return;
    }
    EXPECT_EQ(m_root + c.expected, found.strPath.toStdString()) << found.strProblem;
    EXPECT_EQ(0700u, ModeOf(m_root + c.expected));
}

INSTANTIATE_TEST_SUITE_P(Places, RuntimeFolderTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class InstanceGuardTest : public RuntimeFolderTest {};

// Before, another user's folder in the temporary folder let every start through.
TEST_F(InstanceGuardTest, AnotherUsersTempFolderDoesNotSwitchTheRuleOff) {
    TempLeftByAnother(m_root);
    Environment(false);
    CInstanceGuard first("tessivo");
    CInstanceGuard second("tessivo");
    std::string whyNot;
    ASSERT_TRUE(first.Acquire(whyNot)) << whyNot;
    EXPECT_FALSE(second.Acquire(whyNot));
    EXPECT_EQ("", whyNot) << "another instance runs: no other reason";
}

// The desktop program in a session and run from cron (no runtime folder) meet in the user's
// own folder, whichever starts first.
TEST_F(InstanceGuardTest, AStartWithTheSessionsFolderAndOneWithoutExcludeEachOther) {
    Folder(m_root + "/run", 0700);
    for (const bool sessionFirst : {true, false}) {
        SCOPED_TRACE(sessionFirst ? "session first" : "cron first");
        Environment(sessionFirst);
        CInstanceGuard first("tessivo");
        std::string whyNot;
        ASSERT_TRUE(first.Acquire(whyNot)) << whyNot;
        Environment(!sessionFirst);
        CInstanceGuard second("tessivo");
        EXPECT_FALSE(second.Acquire(whyNot));
        EXPECT_EQ("", whyNot);
    }
    // Once both are gone, either starts.
    Environment(false);
    CInstanceGuard later("tessivo");
    std::string whyNot;
    EXPECT_TRUE(later.Acquire(whyNot)) << whyNot;
}

TEST_F(InstanceGuardTest, NoSafePlaceRefusesToRunAndSaysWhichFolder) {
    Folder(m_root + "/base", 0755);
    Folder(m_root + "/base/.run", 0700);
    Folder(m_root + "/home/.cache", 0757);
    if (!GiveAway(m_root + "/base/.run")) {
        ::chmod((m_root + "/base/.run").c_str(), 0770);
    }
    Environment(false);
    CInstanceGuard guard("tessivo");
    std::string whyNot;
    EXPECT_FALSE(guard.Acquire(whyNot));
    EXPECT_NE(whyNot.find(m_root + "/home/.cache may be written by other users (mode 0757)"),
              std::string::npos)
        << whyNot;
}

// Two cameras' programs, of two base folders, one in a session and one from cron, or both
// from cron: a device is still taken by one of them only.
TEST_F(InstanceGuardTest, ADeviceIsClaimedOncePerUserWhateverTheBaseFolderAndSession) {
    Folder(m_root + "/run", 0700);
    struct Start {
        bool session;
        const char* base;
    };
    const std::pair<Start, Start> kPairs[] = {
        {{true, "/garden"}, {false, "/door"}},
        {{false, "/garden"}, {true, "/door"}},
        {{false, "/garden"}, {false, "/door"}},
    };
    for (const auto& [first, second] : kPairs) {
        SCOPED_TRACE(std::string(first.session ? "session" : "cron") + " then " +
                     (second.session ? "session" : "cron"));
        std::string heldBy;
        Environment(first.session);
        std::optional<CEnvGuard> base;
        base.emplace("TESSIVO_HOME", m_root + first.base);
        auto held = CDeviceClaim::Take("/dev/video-test-meet", m_root + first.base, heldBy);
        ASSERT_TRUE(held);
        Environment(second.session);
        base.emplace("TESSIVO_HOME", m_root + second.base);
        EXPECT_FALSE(CDeviceClaim::Take("/dev/video-test-meet", m_root + second.base, heldBy));
        EXPECT_NE(heldBy.find(m_root + first.base), std::string::npos) << heldBy;
        held.reset();
        EXPECT_TRUE(CDeviceClaim::Take("/dev/video-test-meet", m_root + second.base, heldBy));
    }
}
}  // namespace
