#pragma once
// The Annotation dialog without its widgets: the values of its controls, the checks of OK in
// their order, and saving and deleting annotations with their questions. The Qt dialog binds its
// controls to the form and shows what this class decides.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "annotation/AnnotationStore.h"
#include "config/TransferStore.h"

class ILogWriter;
class IPrompt;

// The dialog's controls, by their ids.
namespace AnnotationCtl {
enum : int {
    kName = 1000,
    kCaption = 1007,
    kSelectFont = 1227,
    kCaptionTop = 1058,
    kCaptionMiddle = 1060,
    kCaptionBottom = 1062,
    kCaptionLeft = 1063,
    kCaptionCentre = 1065,
    kCaptionRight = 1067,
    kStampFormat = 1011,
    kStampTop = 1012,
    kStampMiddle = 1015,
    kStampBottom = 1016,
    kStampLeft = 1017,
    kStampCentre = 1018,
    kStampRight = 1019,
    kLogo = 1176,
    kBrowse = 1164,
    kOk = 1008,
    kCancel = 255,
    kNew = 1233,
    kDelete = 1231,
    kHelp = 1182,
};
}  // namespace AnnotationCtl

// What the controls hold, with the dialog's working font and colour.
struct AnnotationForm {
    std::string strName;
    std::string strCaption;
    int32_t nCaptionH = 0;     // 0 left, 1 centre, 2 right
    int32_t nCaptionV = 0;     // 0 top, 1 centre, 2 bottom
    int32_t nStampFormat = 0;  // the entry of the time-stamp list
    int32_t nStampH = 0;
    int32_t nStampV = 0;
    std::string strLogo;
    LOGFONT font = SystemFont();
    uint32_t crText = 0;
};

// What the dialog needs of the rest of the program.
class IAnnotationEntryHost {
public:
    virtual ~IAnnotationEntryHost() = default;
    virtual std::string GetCurrentAnnotationSetting() = 0;
    virtual void SetCurrentAnnotationSetting(const std::string& name) = 0;
    // Opens a help page of the help folder.
    virtual void OpenHelp(const std::string& page) = 0;
};

class CAnnotationEntry {
public:
    // The application's lists and references that saving and deleting read and change.
    struct Records {
        AnnotationList& annotations;
        CAnnotation*& currentAnnotation;
        const TransferList& transfers;
    };

    // Loads the annotations when the list is empty, unless the caller has just loaded the
    // folder (so that an unreadable file is not reported twice).
    CAnnotationEntry(Records records, const std::string& annDir, IAnnotationEntryHost& host,
                     IPrompt& prompt, ILogWriter& log, bool listLoaded = false);

    // Fills the lists, the time-stamp texts showing `now`, and shows the annotation the
    // "Current Annotation" setting names; the focus goes to the name box.
    void Open(std::time_t now);
    // The user picked the n-th name of the list.
    void SelectName(int index);
    // The font dialog closed with OK.
    void SetFontAndColor(const LOGFONT& font, uint32_t color);
    void New();
    // Checks the form and saves it; true when the dialog closes with OK.
    bool Ok();
    void Delete();
    void Help();

    // The annotation the form's values would make, for the preview.
    CAnnotation FormValues() const;

    AnnotationForm& Form() { return m_form; }
    const AnnotationForm& Form() const { return m_form; }
    const std::vector<std::string>& Names() const { return m_names; }
    // "No time stamp", then a text of each format.
    const std::vector<std::string>& StampTexts() const { return m_stampTexts; }
    int SelectedName() const { return m_nSelected; }
    int Focus() const { return m_nFocus; }
    bool IsDeleteEnabled() const { return m_bDeleteEnabled; }

private:
    void LoadRecord(const CAnnotation& record);
    std::string FirstFailedCheck(int& focus) const;
    CAnnotation* FindAnnotation(const std::string& name) const;
    void ListNames();

    Records m_records;
    CAnnotationStore m_store;
    IAnnotationEntryHost& m_host;
    IPrompt& m_prompt;
    ILogWriter& m_log;

    AnnotationForm m_form;
    std::vector<std::string> m_names;  // sorted
    std::vector<std::string> m_stampTexts;
    int m_nSelected = -1;
    int m_nFocus = AnnotationCtl::kName;
    bool m_bDeleteEnabled = true;
};
