/*
 * Drives CVideoController with menu commands and reads the outcome from its members, its command
 * states, the driver, the recorded message boxes and the recorded window calls. The first test
 * runs on a real GStreamer test pattern; the others use CFakeCamera, whose fields are set to force
 * a failed connection, an odd format or a lost signal. Requests go to the driver through
 * CInlineRequests, so a result can be checked on the very next line without spinning an event
 * loop. Every test that connects calls EnumerateDrivers before ConnectDriver.
 */
#include "capture/VideoController.h"

#include <gtest/gtest.h>

#include "capture/DriverList.h"
#include "capture/GstCaptureDriver.h"
#include "resources/ResourceIds.h"
#include "tests/capture/FakeCamera.h"
#include "tests/support/PromptRecorder.h"

namespace {
using namespace ids;

// Stands in for the window: it keeps what the controller asked for instead of showing anything, so
// placement and dialogs can be checked without a GUI.
class CWindowRecorder : public IVideoWindow {
public:
    int ClientWidth() const override { return clientWidth; }
    void MoveVideoWindow(int x, int y, int w, int h) override { placed = {x, y, w, h}; }
    void ShowFormatDialog(std::function<void()> done) override {
        ++formatDialogs;
        // Called before returning, as if the user closed the dialog at once; whatever the
        // controller does after the dialog has therefore run by the time OnCmdMsg returns.
        done();
    }
    void ShowSourceDialog() override { ++sourceDialogs; }
    void ShowActivity(const std::string& text) override { activities.push_back(text); }

    // The placement figures in the tests rest on this width: a 320-wide picture is centred at (700
    // - 320) / 2 = 190 and right-aligned at 700 - 320 = 380.
    int clientWidth = 700;
    // Only the last placement is kept, as x, y, width, height; it is empty until the first one.
    std::vector<int> placed;
    int formatDialogs = 0;
    int sourceDialogs = 0;
    std::vector<std::string> activities;
};

// Asks the controller for the state of one command and fails the test if the controller does not
// handle that id. EXPECT is used because the ASSERT macros cannot stand in a function that returns
// a value.
CCmdUI Update(CVideoController& c, int id) {
    CCmdUI ui(id);
    EXPECT_TRUE(c.OnUpdateCmdUI(ui));
    return ui;
}

TEST(VideoControllerTest, TheTestPatternConnectsAtCreationAndTheSizeCommandsChangeIt) {
    CGstCaptureDriver driver({TestPatternDriver()});
    CPromptRecorder prompt;
    CWindowRecorder window;
    CInlineRequests device(driver);
    // Declared last, so the controller is destroyed before the driver, prompt and window it was
    // given.
    CVideoController video(device, prompt, window, [] { return 0; });

    const auto entries = video.EnumerateDrivers();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].id, ID_DRIVER_FIRST);
    // rfind with position 0 matches only at the start of the text, which leaves whatever follows
    // the bracket open.
    EXPECT_EQ(entries[0].text.rfind("Test Pattern,   videotestsrc (", 0), 0u);
    video.ConnectDriver(video.m_nDriver);
    EXPECT_TRUE(prompt.Texts().empty());
    EXPECT_TRUE(video.m_bConnected);
    EXPECT_TRUE(video.m_bFormatOk);
    EXPECT_EQ(Update(video, ID_DRIVER_FIRST).m_nCheck, 1);

    const struct {
        int id;
        uint32_t width, height;
    } sizes[] = {{ID_SIZE_80X60, 80, 60},
                 {ID_SIZE_160X120, 160, 120},
                 {ID_SIZE_320X240, 320, 240},
                 {ID_SIZE_640X480, 640, 480}};
    for (const auto& size : sizes) {
        ASSERT_TRUE(video.OnCmdMsg(size.id));
        // The size is read from the driver itself, which proves that the command reached the
        // device and not just the controller's own state.
        CaptureStatus status;
        ASSERT_TRUE(driver.GetStatus(&status));
        EXPECT_EQ(status.imageWidth, size.width);
        EXPECT_EQ(status.imageHeight, size.height);
        // Exactly one size command is checked at a time: the new size gains its mark and the
        // previous one must lose it.
        for (const auto& other : sizes) {
            const CCmdUI ui = Update(video, other.id);
            EXPECT_TRUE(ui.m_bEnabled);
            EXPECT_EQ(ui.m_nCheck, other.id == size.id ? 1 : 0) << size.width;
        }
        EXPECT_EQ(window.placed, (std::vector<int>{0, 0, int(size.width), int(size.height)}));
    }
    EXPECT_TRUE(prompt.Texts().empty());
    video.Disconnect();
}

// At creation a driver that fails is passed over silently: index 0 is tried first, then 1, and no
// box appears because one of them worked.
TEST(VideoControllerTest, OnlyTheSecondDriverConnects) {
    CFakeCamera camera({{"Broken", "1.0", false}, {"Works", "2.0", true}});
    CPromptRecorder prompt;
    CWindowRecorder window;
    CInlineRequests device(camera);
    CVideoController video(device, prompt, window, [] { return 0; });
    video.EnumerateDrivers();
    video.ConnectDriver(video.m_nDriver);
    EXPECT_TRUE(prompt.Texts().empty());
    EXPECT_EQ(camera.connectTries, (std::vector<int>{0, 1}));
    EXPECT_EQ(video.m_nDriver, 1);
    EXPECT_EQ(camera.previewRate, 1);  // Live: every frame the device gives
    EXPECT_EQ(Update(video, ID_DRIVER_FIRST).m_nCheck, 0);
    EXPECT_EQ(Update(video, ID_DRIVER_FIRST + 1).m_nCheck, 1);
}

// With an empty list, connecting index 0 must still be harmless: it ends in two boxes, in this
// order, and the size commands are disabled.
TEST(VideoControllerTest, NoDriverGivesTwoBoxesAndNoCapture) {
    CFakeCamera camera({});
    CPromptRecorder prompt;
    CWindowRecorder window;
    CInlineRequests device(camera);
    CVideoController video(device, prompt, window, [] { return 0; });
    EXPECT_TRUE(video.EnumerateDrivers().empty());
    video.ConnectDriver(video.m_nDriver);
    EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{kNoDriversText, kNoHardwareText}));
    EXPECT_FALSE(video.CanCapture());
    EXPECT_FALSE(Update(video, ID_SIZE_320X240).m_bEnabled);
}

TEST(VideoControllerTest, ALaterDriverThatFailsSaysSo) {
    CFakeCamera camera({{"A", "1", true}, {"B", "1", false}});
    CPromptRecorder prompt;
    CWindowRecorder window;
    CInlineRequests device(camera);
    CVideoController video(device, prompt, window, [] { return 0; });
    video.EnumerateDrivers();
    video.ConnectDriver(video.m_nDriver);
    // A driver picked by command gets no fallback: although the first driver worked a moment ago,
    // the failure of the second leaves the controller unconnected, with one box and the failed
    // choice still recorded.
    ASSERT_TRUE(video.OnCmdMsg(ID_DRIVER_FIRST + 1));
    EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{kNotConnectedText}));
    EXPECT_FALSE(video.m_bConnected);
    EXPECT_EQ(video.m_nDriverCmd, ID_DRIVER_FIRST + 1);
}

TEST(VideoControllerTest, TheBitDepthCheck) {
    // The colour count must suit the depth exactly: a full table for 1, 4 and 8 bits (2, 16, 256),
    // 3 entries for 16 bits, and none for 24 and 32. So 8 bits with 236 colours is refused.
    const struct {
        int bits;
        uint32_t colours;
        bool usable;
    } cases[] = {{24, 0, true}, {24, 256, false}, {8, 256, true}, {8, 236, false}, {4, 16, true},
                 {4, 8, false}, {16, 0, false},   {16, 3, true},  {32, 0, true},   {1, 2, true}};
    for (const auto& c : cases) {
        CFakeCamera camera({CFakeCamera::Entry{"Camera", "1.0"}});
        // Set before ConnectDriver, since the format is judged while connecting.
        camera.format.header.bitCount = static_cast<uint16_t>(c.bits);
        camera.format.header.colorsUsed = c.colours;
        CPromptRecorder prompt;
        CWindowRecorder window;
        CInlineRequests device(camera);
        CVideoController video(device, prompt, window, [] { return 0; });
        video.EnumerateDrivers();
        video.ConnectDriver(0);
        EXPECT_EQ(video.m_bFormatOk, c.usable) << c.bits << "/" << c.colours;
        EXPECT_EQ(video.CanCapture(), c.usable);
        EXPECT_EQ(Update(video, ID_SIZE_320X240).m_bEnabled, c.usable);
        EXPECT_EQ(Update(video, ID_PREVIEW_LIVE).m_bEnabled, c.usable);
        if (c.usable) {
            EXPECT_TRUE(prompt.Requests().empty());
        } else {
            // Stops here if no box was recorded, because the lines below index the first one.
            ASSERT_EQ(prompt.Requests().size(), 1u);
            EXPECT_EQ(prompt.Requests()[0].text, kUnsupportedFormatText);
            EXPECT_EQ(prompt.Requests()[0].icon, MsgIcon::Information);
        }
    }
}

TEST(VideoControllerTest, PreviewSpeedsAndPlacement) {
    CFakeCamera camera({CFakeCamera::Entry{"Camera", "1.0"}});
    CPromptRecorder prompt;
    CWindowRecorder window;
    int position = 1;
    CInlineRequests device(camera);
    // The option is captured by reference, so each later change of position is seen the next time
    // the controller places the window.
    CVideoController video(device, prompt, window, [&] { return position; });
    video.EnumerateDrivers();
    video.ConnectDriver(0);
    EXPECT_EQ(window.placed, (std::vector<int>{190, 0, 320, 240}));
    position = 2;
    video.ApplyFormat();
    EXPECT_EQ(video.m_nPosX, 380);
    position = 0;
    video.ApplyFormat();
    EXPECT_EQ(video.m_nPosX, 0);

    const std::pair<int, int> rates[] = {
        {ID_PREVIEW_SLOW, 1000}, {ID_PREVIEW_MEDIUM, 66}, {ID_PREVIEW_LIVE, 1}};
    for (const auto& [id, ms] : rates) {
        // Cleared before each command so that the check below proves this command switched the
        // preview on, and not the one before it.
        camera.preview = false;
        ASSERT_TRUE(video.OnCmdMsg(id));
        EXPECT_EQ(camera.previewRate, ms);
        EXPECT_TRUE(camera.preview);
        EXPECT_EQ(Update(video, id).m_nCheck, 1);
    }
    ASSERT_TRUE(video.OnCmdMsg(ID_PREVIEW_STOP));
    EXPECT_FALSE(camera.preview);
    EXPECT_EQ(Update(video, ID_PREVIEW_STOP).m_nCheck, 1);
    EXPECT_EQ(Update(video, ID_PREVIEW_LIVE).m_nCheck, 0);
}

TEST(VideoControllerTest, ALostSignalStopsCaptureUntilItIsBack) {
    CFakeCamera camera({CFakeCamera::Entry{"Camera", "1.0"}});
    CPromptRecorder prompt;
    CWindowRecorder window;
    CInlineRequests device(camera);
    CVideoController video(device, prompt, window, [] { return 0; });
    video.EnumerateDrivers();
    video.ConnectDriver(0);
    EXPECT_TRUE(video.CanCapture());
    // Nothing is called between changing the flag and asking, so the answers must follow the
    // device's present state; no reconnecting is needed once the signal returns.
    camera.lost = true;
    EXPECT_TRUE(video.SignalLost());
    EXPECT_FALSE(video.CanCapture());
    camera.lost = false;
    EXPECT_TRUE(video.CanCapture());
}

TEST(VideoControllerTest, DriverDialogsOnlyWhereTheDriverHasThem) {
    CFakeCamera camera({CFakeCamera::Entry{"Camera", "1.0"}});
    CPromptRecorder prompt;
    CWindowRecorder window;
    CInlineRequests device(camera);
    CVideoController video(device, prompt, window, [] { return 0; });
    video.EnumerateDrivers();
    // The command counts as handled even when no dialog opens.
    ASSERT_TRUE(video.OnCmdMsg(ID_VIDEO_FORMAT));
    EXPECT_EQ(window.formatDialogs, 0);  // not connected yet: no capabilities
    video.ConnectDriver(0);
    ASSERT_TRUE(video.OnCmdMsg(ID_VIDEO_FORMAT));
    ASSERT_TRUE(video.OnCmdMsg(ID_VIDEO_SOURCE));
    EXPECT_EQ(window.formatDialogs, 1);
    EXPECT_EQ(window.sourceDialogs, 1);
}

TEST(VideoControllerTest, ALongDriverTextIsKeptWhole) {
    CFakeCamera camera({CFakeCamera::Entry{std::string(100, 'd'), "1.0"}});
    CPromptRecorder prompt;
    CWindowRecorder window;
    CInlineRequests device(camera);
    CVideoController video(device, prompt, window, [] { return 0; });
    // 100 characters of description, 4 for the comma and three spaces, and 3 for the version make
    // 107, so nothing is cut.
    EXPECT_EQ(video.EnumerateDrivers()[0].text.size(), 107u);
}
}  // namespace
