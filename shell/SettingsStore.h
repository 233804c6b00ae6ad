#pragma once
// The application-wide settings: ten named values in the group "Settings" of the per-user
// settings file. Every accessor opens the file afresh and keeps nothing, so a value changed by
// another process (the command-line tool, an installer) is seen by the next read.
#include <cstdint>
#include <string>

class COptions;
class IPrompt;

// The group and value names, shared with the installation step that creates them.
namespace SettingsKeys {
inline constexpr char kGroup[] = "Settings";
inline constexpr char kUseRas[] = "Use RAS";
inline constexpr char kRasEntryName[] = "RAS Entry Name";
inline constexpr char kCurrentTransfer[] = "Current Transfer";
inline constexpr char kCurrentSchedule[] = "Current Schedule";
inline constexpr char kCurrentAnnotation[] = "Current Annotation";
inline constexpr char kKeepLogFile[] = "Keep Log File";
inline constexpr char kLogFileSize[] = "Log File Size";
inline constexpr char kToolbarStyle[] = "Toolbar Style";
inline constexpr char kButtonStyle[] = "Button Style";
inline constexpr char kVideoPosition[] = "Video Position";
// Settings added since; a missing one holds its default and is not reported.
inline constexpr char kAtomicUpload[] = "Atomic Upload";
inline constexpr char kKeepSending[] = "Keep Sending";
inline constexpr char kTrustedCaFile[] = "Trusted CA File";
inline constexpr char kCaptureDevice[] = "Capture Device";
}  // namespace SettingsKeys

class CSettingsStore {
public:
    explicit CSettingsStore(IPrompt& prompt);

    // Chosen so that a missing key neither asks for the connection kind ("Use RAS" > 1) nor
    // keeps a log ("Keep Log File" != 1), and selects none of the option choices.
    static constexpr int32_t kReadFailed = -1;

    int32_t GetUseRas();
    void SetUseRas(int32_t value);
    std::string GetRasEntryName();
    void SetRasEntryName(const std::string& value);
    std::string GetCurrentTransfer();
    void SetCurrentTransfer(const std::string& value);
    std::string GetCurrentSchedule();
    void SetCurrentSchedule(const std::string& value);
    std::string GetCurrentAnnotation();
    void SetCurrentAnnotation(const std::string& value);
    int32_t GetKeepLogFile();
    void SetKeepLogFile(int32_t value);
    int32_t GetLogFileSize();
    void SetLogFileSize(int32_t value);
    int32_t GetToolbarStyle();
    void SetToolbarStyle(int32_t value);
    int32_t GetButtonStyle();
    void SetButtonStyle(int32_t value);
    int32_t GetVideoPosition();
    void SetVideoPosition(int32_t value);

    // Off unless stored as 1; settings files of earlier versions lack it, so no box is shown.
    bool GetAtomicUpload();
    void SetAtomicUpload(bool on);
    // Off unless stored as 1, like Atomic Upload: a continuous send goes on after a failed
    // upload, logging in again after its delay.
    bool GetKeepSending();
    void SetKeepSending(bool on);
    // The certificates that ftpes:// and ftps:// sends trust besides the system's; empty (and
    // missing, in files of earlier versions) for the system's store alone.
    std::string GetTrustedCaFile();
    void SetTrustedCaFile(const std::string& path);
    // The name of the camera this base folder's program uses; empty (no box) when none is stored.
    std::string GetCaptureDevice();
    void SetCaptureDevice(const std::string& name);

    // Reads the five options in the start-up order, which fixes the order of failure messages:
    // Keep Log File, Log File Size, Toolbar Style, Button Style, Video Position.
    void FillOptions(COptions& options);

    // "Current Schedule" empty, "None" or "New Install" (exact letters): no current schedule.
    static bool IsNoSchedule(const std::string& name);

private:
    IPrompt& m_prompt;
};
