// Which camera a program takes when several are plugged in and several programs run: by number,
// by name (wherever the camera is in the list), the stored one, or the first that is free; and
// a camera that another program holds is never taken.
#include "app/DeviceChoice.h"

#include <gtest/gtest.h>

#include <set>

#include "app/DeviceClaim.h"
#include "tests/support/CaseName.h"

namespace {
DriverEntry Driver(const std::string& name, const std::string& path) {
    DriverEntry d;
    d.description = name;
    d.devicePath = path;
    return d;
}

// One row of the table: what is plugged in, asked for, stored and held by others, then the
// expected outcome. Holding goes by device path because two of the cameras share a name.
struct SChoiceCase {
    const char* name;
    bool testPattern;
    std::string request;
    std::string stored;
    std::set<std::string> heldElsewhere;
    // The device a send would be offered: name and path ("" for none), what is stored, and a
    // part of the problem's text ("" for none).
    std::string chosenName;
    std::string chosenPath;
    std::string store;
    std::string problem;
};

class DeviceChoiceTest : public ::testing::TestWithParam<SChoiceCase> {};

TEST_P(DeviceChoiceTest, ChoosesTheCameraAndOffersOnlyIt) {
    const SChoiceCase& c = GetParam();
    std::vector<DriverEntry> drivers;
    if (c.testPattern) {
        // Listed first, the test pattern takes number 0 and moves every camera up by one. Its path
        // is empty, as there is no device behind it.
        drivers.push_back(Driver("Test Pattern", ""));
    }
    // Two cameras of one model and another, in the order the device monitor gives them.
    for (const auto& [name, path] :
         {std::pair{"Garden Cam", "/dev/video0"}, std::pair{"Door Cam", "/dev/video2"},
          std::pair{"Garden Cam", "/dev/video4"}}) {
        drivers.push_back(Driver(name, path));
    }
    // Paths that were granted, in order; a refused path is not recorded.
    std::vector<std::string> claimed;
    const DeviceChoice choice =
        ChooseDevice(drivers, c.request, c.stored, [&](const std::string& path) -> std::string {
            // The claim function answers with a description of the holder to refuse a device, and
            // with an empty string to grant it.
            if (c.heldElsewhere.count(path) != 0) {
                return "the Tessivo program of the base folder \"/cams/other\" (process 42)";
            }
            claimed.push_back(path);
            return "";
        });
    // Empty where there is nothing new to store: the name was stored already, or the camera was
    // merely the first free one.
    EXPECT_EQ(choice.strStore, c.store);
    if (c.problem.empty()) {
        EXPECT_EQ(choice.strProblem, "");
    } else {
        // A part of the text is enough, so the cases need not repeat the whole message.
        EXPECT_NE(choice.strProblem.find(c.problem), std::string::npos) << choice.strProblem;
    }
    // Only the device that was chosen is claimed.
    EXPECT_EQ(claimed, c.chosenPath.empty() ? std::vector<std::string>{}
                                            : std::vector<std::string>{c.chosenPath});

    // The choice is kept outside this test, as KeepChosenDevice takes nothing but the list.
    SetChosenDevice(OfferedDevice(choice));
    const std::vector<DriverEntry> offered = KeepChosenDevice(drivers);
    // Cleared before the checks, because a failing ASSERT leaves the function and would pass the
    // choice on to the next case.
    SetChosenDevice({});
    if (c.chosenName.empty()) {
        // Without a chosen device there are two outcomes. A restricted choice, such as a held or
        // missing camera, offers nothing; an unrestricted one offers the list untouched, which is
        // four entries with the test pattern.
        EXPECT_EQ(offered.size(), choice.bRestrict ? 0u : drivers.size());
    } else {
        ASSERT_EQ(offered.size(), 1u);
        EXPECT_EQ(offered[0].description, c.chosenName);
        EXPECT_EQ(offered[0].devicePath, c.chosenPath.empty() && c.testPattern ? "" : c.chosenPath);
    }
}

// The words after "is used by" are what the claim function in the test returned, so this also
// shows that the holder's description reaches the message. The process number follows it and is
// left out.
const char* const kHeld = "is used by the Tessivo program of the base folder \"/cams/other\"";

// Numbers count from 0, so without the test pattern "1" is Door Cam at /dev/video2. A shared name
// passes over a held camera: with /dev/video0 held, "Garden Cam" becomes /dev/video4. A camera
// asked for by number is not swapped for another: with /dev/video2 held, "1" gives a problem
// although both Garden Cams are free. With nothing asked for or stored, the first free camera is
// taken, unless the test pattern heads the list, which then stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceChoiceTest,
    ::testing::Values(
        SChoiceCase{"by number, stored by name",
                    false,
                    "1",
                    "",
                    {},
                    "Door Cam",
                    "/dev/video2",
                    "Door Cam",
                    ""},
        SChoiceCase{"by name wherever it is listed",
                    true,
                    "Door Cam",
                    "",
                    {},
                    "Door Cam",
                    "/dev/video2",
                    "Door Cam",
                    ""},
        SChoiceCase{"the stored name, not stored again",
                    false,
                    "",
                    "Door Cam",
                    {},
                    "Door Cam",
                    "/dev/video2",
                    "",
                    ""},
        SChoiceCase{"a name of two cameras takes the free one",
                    false,
                    "",
                    "Garden Cam",
                    {"/dev/video0"},
                    "Garden Cam",
                    "/dev/video4",
                    "",
                    ""},
        SChoiceCase{
            "a camera held by another program", false, "1", "", {"/dev/video2"}, "", "", "", kHeld},
        SChoiceCase{"a stored camera that is not plugged in is waited for",
                    false,
                    "",
                    "Roof Cam",
                    {},
                    "",
                    "",
                    "",
                    "The camera \"Roof Cam\" chosen for this base folder is not "
                    "connected."},
        SChoiceCase{"a number past the list",
                    false,
                    "7",
                    "",
                    {},
                    "",
                    "",
                    "",
                    "There is no capture driver 7"},
        SChoiceCase{"nothing chosen: the first free camera",
                    false,
                    "",
                    "",
                    {"/dev/video0"},
                    "Door Cam",
                    "/dev/video2",
                    "",
                    ""},
        SChoiceCase{"nothing chosen and every camera held",
                    false,
                    "",
                    "",
                    {"/dev/video0", "/dev/video2", "/dev/video4"},
                    "",
                    "",
                    "",
                    kHeld},
        SChoiceCase{"nothing chosen with the test pattern first: all as listed",
                    true,
                    "",
                    "",
                    {},
                    "",
                    "",
                    "",
                    ""},
        SChoiceCase{"the test pattern by number is nobody's to hold",
                    true,
                    "0",
                    "",
                    {"/dev/video0"},
                    "Test Pattern",
                    "",
                    "Test Pattern",
                    ""}),
    CCaseName());

// Both sides of the contest run in this one process, so a claim also has to shut out a second
// claim from the same process.
TEST(DeviceClaimTest, ASecondProgramIsToldWhoHoldsTheDeviceUntilItIsLetGo) {
    std::string heldBy;
    // The returned object is the claim: the device stays taken for as long as first holds it.
    auto first = CDeviceClaim::Take("/dev/video-test-claim", "/cams/garden", heldBy);
    ASSERT_TRUE(first);
    EXPECT_EQ(heldBy, "");
    // A refused claim comes back empty and fills heldBy with the base folder and process of the
    // holder.
    EXPECT_FALSE(CDeviceClaim::Take("/dev/video-test-claim", "/cams/door", heldBy));
    EXPECT_NE(heldBy.find("base folder \"/cams/garden\""), std::string::npos) << heldBy;
    // The holder is this very process, hence getpid().
    EXPECT_NE(heldBy.find("process " + std::to_string(getpid())), std::string::npos) << heldBy;
    // Another device is free.
    EXPECT_TRUE(CDeviceClaim::Take("/dev/video-test-other", "/cams/door", heldBy));
    // Giving up the object frees the device, and the same path can then be claimed for the other
    // folder.
    first.reset();
    EXPECT_TRUE(CDeviceClaim::Take("/dev/video-test-claim", "/cams/door", heldBy));
}
}  // namespace
