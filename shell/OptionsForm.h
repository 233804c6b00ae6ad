#pragma once
// The Options dialog's values and what accepting them does, without widgets: the five display
// and log options, the radio of each code, and OK's store writes and on-screen changes.
#include <cstdint>
#include <string>
#include <vector>

class COptions;
class CSettingsStore;
class IOptionsView;

class COptionsForm {
public:
    enum class Group { LogFileSize, VideoPosition, ButtonStyle, ToolbarStyle };
    struct Radio {
        int control;
        Group group;
        int32_t code;
    };
    // The eleven radios with the code each stands for.
    static const std::vector<Radio>& Radios();
    // The radio of a group that stands for code; 0 when the code is none of the group's.
    static int RadioFor(Group group, int32_t code);

    // The dialog opens with the options' values.
    void Load(const COptions& options);
    // A radio was clicked (or found checked when OK is pressed).
    void OnRadio(int control);
    // The keep-log box was clicked: its state is read into the field.
    void OnKeepLogFile(bool checked) { m_nKeepLogFile = checked ? 1 : 0; }
    bool SizeRadiosEnabled() const { return m_nKeepLogFile != 0; }

    // OK, after the checked radios and the box have been read: writes all five values to the
    // store and applies what changed. A box checked now keeps a log whatever it was before.
    void Accept(bool keepLogChecked, CSettingsStore& store, COptions& options, IOptionsView& view);

    int32_t Field(Group group) const;

    // The Sending group: settings the store holds beside the five, read from it when the dialog
    // opens; OK writes those that changed.
    void LoadSending(CSettingsStore& store);
    bool m_bAtomicUpload = false;
    bool m_bKeepSending = false;
    std::string m_strTrustedCaFile;  // empty: the system's certificates alone

    int32_t m_nButtonStyle = 0;
    int32_t m_nVideoPosition = 0;
    int32_t m_nToolbarStyle = 0;
    int32_t m_nLogFileSize = 0;
    int32_t m_nKeepLogFile = 0;

private:
    bool m_bStoredAtomicUpload = false;
    bool m_bStoredKeepSending = false;
    std::string m_strStoredTrustedCaFile;
};
