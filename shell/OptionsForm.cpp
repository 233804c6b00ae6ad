/*
 * Holds the dialog's working copy of the options and, on OK, moves it to the store, the in-memory
 * options and the screen. Load and LoadSending come first, clicks then change only the form's
 * fields through one table that ties radios to codes, and Accept does all the writing. Until
 * Accept runs nothing outside the form changes, so a cancelled dialog needs no undoing.
 */
#include "shell/OptionsForm.h"

#include "resources/ResourceIds.h"
#include "shell/Options.h"
#include "shell/OptionsView.h"
#include "shell/SettingsStore.h"

const std::vector<COptionsForm::Radio>& COptionsForm::Radios() {
    using namespace ids;
    using G = Group;
    static const std::vector<Radio> radios = {
        // Each size radio on the code whose restart size its label names (0: 500,000 bytes,
        // 1: 5,000,000, 2: 10,000,000), the codes meaning what stored settings hold.
        {IDC_SMALL_LOG, G::LogFileSize, 0},       {IDC_MEDIUM_LOG, G::LogFileSize, 1},
        {IDC_LARGE_LOG, G::LogFileSize, 2},       {IDC_VIDEO_LEFT, G::VideoPosition, 0},
        {IDC_VIDEO_CENTER, G::VideoPosition, 1},  {IDC_VIDEO_RIGHT, G::VideoPosition, 2},
        {IDC_SMALL_BUTTONS, G::ButtonStyle, 1},   {IDC_LARGE_BUTTONS, G::ButtonStyle, 0},
        {IDC_TEXT_BUTTONS, G::ButtonStyle, 2},    {IDC_FLAT_TOOLBAR, G::ToolbarStyle, 1},
        {IDC_BUTTON_TOOLBAR, G::ToolbarStyle, 0},
    };
    return radios;
}

// Looks the table up the other way round from OnRadio: ButtonStyle with 0 gives IDC_LARGE_BUTTONS,
// while 3 matches no row and gives 0, meaning no radio to check.
int COptionsForm::RadioFor(Group group, int32_t code) {
    for (const Radio& r : Radios()) {
        if (r.group == group && r.code == code) {
            return r.control;
        }
    }
    return 0;
}

void COptionsForm::Load(const COptions& options) {
    m_nLogFileSize = options.GetLogFileSize();
    m_nToolbarStyle = options.GetToolbarStyle();
    m_nButtonStyle = options.GetButtonStyle();
    m_nVideoPosition = options.GetVideoPosition();
    m_nKeepLogFile = options.GetKeepLogFile();
}

// Each value is read into two fields: the one the dialog edits and a copy of what was stored, by
// which Accept tells whether it changed.
void COptionsForm::LoadSending(CSettingsStore& store) {
    m_bAtomicUpload = m_bStoredAtomicUpload = store.GetAtomicUpload();
    m_bKeepSending = m_bStoredKeepSending = store.GetKeepSending();
    m_strTrustedCaFile = m_strStoredTrustedCaFile = store.GetTrustedCaFile();
}

int32_t COptionsForm::Field(Group group) const {
    switch (group) {
        case Group::LogFileSize:
            return m_nLogFileSize;
        case Group::VideoPosition:
            return m_nVideoPosition;
        case Group::ButtonStyle:
            return m_nButtonStyle;
        case Group::ToolbarStyle:
            return m_nToolbarStyle;
    }
    return 0;
}

void COptionsForm::OnRadio(int control) {
    for (const Radio& r : Radios()) {
        if (r.control != control) {
            continue;
        }
        switch (r.group) {
            case Group::LogFileSize:
                m_nLogFileSize = r.code;
                break;
            case Group::VideoPosition:
                m_nVideoPosition = r.code;
                break;
            case Group::ButtonStyle:
                m_nButtonStyle = r.code;
                break;
            case Group::ToolbarStyle:
                m_nToolbarStyle = r.code;
                break;
        }
    }
}

void COptionsForm::Accept(bool keepLogChecked, CSettingsStore& store, COptions& options,
                          IOptionsView& view) {
    // Only a checked box acts here. A cleared one needs nothing, as OnKeepLogFile has already put
    // 0 into the field when it was clicked.
    if (keepLogChecked) {
        m_nKeepLogFile = 1;
    }
    // A group with no radio checked (its stored code was out of range) keeps that code, so OK
    // never invents a choice the user did not make.
    store.SetLogFileSize(m_nLogFileSize);
    store.SetToolbarStyle(m_nToolbarStyle);
    store.SetButtonStyle(m_nButtonStyle);
    store.SetVideoPosition(m_nVideoPosition);
    store.SetKeepLogFile(m_nKeepLogFile);
    // Written only on a change, unlike the five above, so a setting nobody touched is not added to
    // the file. The copy is then brought level, and a second OK without edits writes nothing here.
    if (m_bAtomicUpload != m_bStoredAtomicUpload) {
        store.SetAtomicUpload(m_bAtomicUpload);
        m_bStoredAtomicUpload = m_bAtomicUpload;
    }
    if (m_bKeepSending != m_bStoredKeepSending) {
        store.SetKeepSending(m_bKeepSending);
        m_bStoredKeepSending = m_bKeepSending;
    }
    if (m_strTrustedCaFile != m_strStoredTrustedCaFile) {
        store.SetTrustedCaFile(m_strTrustedCaFile);
        m_strStoredTrustedCaFile = m_strTrustedCaFile;
    }

    if (m_nLogFileSize != options.GetLogFileSize()) {
        options.SetLogFileSize(m_nLogFileSize);
    }
    // An unchanged style leaves the bar alone; the view is called just for a switch, such as from
    // 0 to 2, which shows the text bar.
    if (m_nButtonStyle != options.GetButtonStyle()) {
        options.SetButtonStyle(m_nButtonStyle);
        switch (m_nButtonStyle) {
            case 0:
                view.ShowLargeButtonBar();
                break;
            case 1:
                view.ShowSmallButtonBar();
                break;
            case 2:
                view.ShowTextButtonBar();
                break;
            default:
                break;
        }
    }
    // Always, after the button style: a bar just shown gets the chosen look.
    options.SetToolbarStyle(m_nToolbarStyle);
    if (m_nToolbarStyle == 0 || m_nToolbarStyle == 1) {
        view.SetToolbarFlat(m_nToolbarStyle == 1);
    }
    // A code out of range that Load took from these options compares equal here, so the view is
    // not asked to place the window by it.
    if (m_nVideoPosition != options.GetVideoPosition()) {
        options.SetVideoPosition(m_nVideoPosition);
        view.PlaceVideoWindow(m_nVideoPosition);
    }
    if (m_nKeepLogFile != options.GetKeepLogFile()) {
        options.SetKeepLogFile(m_nKeepLogFile);
    }
}
