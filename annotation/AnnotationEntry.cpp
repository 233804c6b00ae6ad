/*
 * Keeps the form's values apart from the listed records, so that edits in the form reach a record
 * only once Ok has checked them. Open comes first: it builds the time-stamp texts and the sorted
 * name list that loading, selecting and saving work from. A selection is an index into that name
 * list, and the record behind it is found by name, since the record list has an order of its own.
 * A file that cannot be written or removed leaves the record list unchanged.
 */
#include "annotation/AnnotationEntry.h"

#include <new>

#include "config/NameList.h"
#include "config/RecordLoader.h"
#include "config/RecordName.h"
#include "config/TransferNames.h"

namespace {
// A file name is at most 255 bytes; ".ann" takes four of them.
constexpr std::size_t kMaxNameBytes = 255 - 4;

// The size test comes first because a text shorter than the ending would make the unsigned
// subtraction wrap.
bool EndsWith(const std::string& text, const char* ending) {
    const std::string end = ending;
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Leaves m_strFileName alone, so a record that is saved over keeps its link to the file it came
// from.
void CopyForm(const AnnotationForm& form, CAnnotation& record) {
    record.m_strName = form.strName;
    record.m_strCaption = form.strCaption;
    record.m_nCaptionH = form.nCaptionH;
    record.m_nCaptionV = form.nCaptionV;
    record.m_nStampH = form.nStampH;
    record.m_nStampV = form.nStampV;
    record.m_nStampFormat = form.nStampFormat;
    record.SetFontFrom(form.font);
    record.m_crText = form.crText;
    record.m_strLogo = form.strLogo;
}
}  // namespace

CAnnotationEntry::CAnnotationEntry(Records records, const std::string& annDir,
                                   IAnnotationEntryHost& host, IPrompt& prompt, ILogWriter& log,
                                   bool listLoaded)
    : m_records(records), m_store(annDir, prompt, log), m_host(host), m_prompt(prompt), m_log(log) {
    if (!listLoaded && m_records.annotations.empty()) {
        m_store.LoadAnnotations(m_records.annotations);
    }
}

void CAnnotationEntry::ListNames() {
    m_names.clear();
    for (const auto& annotation : m_records.annotations) {
        m_names.push_back(annotation->GetName());
    }
    SortNamesIgnoringCase(m_names);
}

void CAnnotationEntry::Open(std::time_t now) {
    const CAnnotation* record = FindAnnotation(m_host.GetCurrentAnnotationSetting());
    m_stampTexts = {"No time stamp"};
    // The list's positions are the format numbers, with entry 0 for no stamp. FormatTimeStamp
    // gives an empty text for 13, which ends the loop without a count of formats here.
    for (int32_t format = 1;; ++format) {
        const std::string text = CAnnotation::FormatTimeStamp(format, now);
        if (text.empty()) {
            break;
        }
        m_stampTexts.push_back(text);
    }
    ListNames();
    // The list is searched for the record's own name, not the setting's spelling of it. With no
    // such record the selection is -1 and the form shows an unnamed annotation without a stamp.
    m_nSelected = record != nullptr ? FindNameIgnoringCase(m_names, record->GetName()) : -1;
    if (m_nSelected >= 0) {
        LoadRecord(*record);
    } else {
        m_form.strName = "Untitled";
        m_form.nStampFormat = 0;
    }
    m_bDeleteEnabled = true;
    m_nFocus = AnnotationCtl::kName;
}

// Needs m_stampTexts filled, since the stamp format is checked against its size: with 13 entries,
// formats 0 to 12 pass and 13 or -1 becomes 0. The form gets copies, so editing it leaves the
// record as it was.
void CAnnotationEntry::LoadRecord(const CAnnotation& record) {
    m_form.strName = record.m_strName;
    m_form.strCaption = record.m_strCaption;
    m_form.nCaptionH = record.m_nCaptionH;
    m_form.nCaptionV = record.m_nCaptionV;
    m_form.nStampH = record.m_nStampH;
    m_form.nStampV = record.m_nStampV;
    m_form.strLogo = record.m_strLogo;
    // A format the list does not hold (a damaged file) shows as no time stamp.
    const bool listed = record.m_nStampFormat >= 0 &&
                        record.m_nStampFormat < static_cast<int32_t>(m_stampTexts.size());
    m_form.nStampFormat = listed ? record.m_nStampFormat : 0;
    m_form.crText = record.m_crText;
    m_form.font = record.GetFont();
}

void CAnnotationEntry::SelectName(int index) {
    const CAnnotation* record = index >= 0 && index < static_cast<int>(m_names.size())
                                    ? FindAnnotation(m_names[index])
                                    : nullptr;
    // An index out of range and a name without a record end alike, with the form and the selection
    // untouched.
    if (record == nullptr) {
        m_prompt.Message("Could not select that annotation");
        return;
    }
    m_nSelected = index;
    LoadRecord(*record);
}

void CAnnotationEntry::SetFontAndColor(const LOGFONT& font, uint32_t color) {
    m_form.crText = color;
    m_form.font = font;
}

void CAnnotationEntry::New() {
    m_form.strName = "Untitled";
    m_form.strCaption.clear();
    m_form.nCaptionH = 0;
    m_form.nCaptionV = 0;
    m_form.nStampFormat = 0;
    // With nothing selected, Ok asks before replacing even when the name typed is already in the
    // list.
    m_nSelected = -1;
    m_nFocus = AnnotationCtl::kName;
}

// Returns the first complaint, or an empty text when the form may be saved. The focus starts at
// the name box and moves to the logo box only for a logo complaint, which also decides the icon Ok
// shows.
std::string CAnnotationEntry::FirstFailedCheck(int& focus) const {
    focus = AnnotationCtl::kName;
    std::string failure = CheckAnnotationName(m_form.strName);
    if (failure.empty()) {
        failure = CheckNameAsFileName(m_form.strName, "annotation", kMaxNameBytes);
    }
    if (!failure.empty()) {
        return failure;
    }
    const std::string& logo = m_form.strLogo;
    // The renderer draws each of these; a PNG keeps its transparency.
    if (!logo.empty() && !EndsWith(logo, "ico") && !EndsWith(logo, "bmp") &&
        !EndsWith(logo, "png")) {
        focus = AnnotationCtl::kLogo;
        return "Please use a \".bmp\", \".ico\" or \".png\" filetype for the Logo filename";
    }
    return {};
}

bool CAnnotationEntry::Ok() {
    int focus = AnnotationCtl::kName;
    const std::string failure = FirstFailedCheck(focus);
    if (!failure.empty()) {
        m_prompt.Message(failure, MsgButtons::Ok,
                         focus == AnnotationCtl::kLogo ? MsgIcon::Information : MsgIcon::None);
        m_nFocus = focus;
        return false;
    }
    const std::string& name = m_form.strName;
    // Three cases follow. A name without a record makes a new one, the selected name is saved over
    // without a question, and another existing name needs a Yes.
    const int index = FindNameIgnoringCase(m_names, name);
    CAnnotation* record = index >= 0 ? FindAnnotation(m_names[index]) : nullptr;
    std::unique_ptr<CAnnotation> created;
    if (record == nullptr) {
        try {
            created = std::make_unique<CAnnotation>();
        } catch (const std::bad_alloc&) {
            ReportRecordError(m_prompt, m_log, "Could not allocate memory for an Annotation");
            return false;
        }
        record = created.get();
    } else if (index != m_nSelected &&
               m_prompt.Message("'" + name + "'\nThis" +
                                    " annotation configuration already exists.\n" +
                                    "Replace existing annotation configuration?",
                                MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes) {
        return false;
    }

    // A record whose file could not be written keeps the values of its file.
    const CAnnotation before = *record;
    // The record is filled before it is stored because the store writes from the record itself;
    // the copy taken above undoes this if writing fails.
    CopyForm(m_form, *record);
    if (!m_store.StoreAnnotation(*record)) {
        *record = before;
        m_prompt.Message("Could not save the annotation's file:  " + m_store.PathOf(name));
        return false;
    }
    // A new record joins the list only after its file is written; until then a return destroys it.
    // Moving the pointer hands over ownership but not the object, so `record` stays valid below.
    if (created) {
        m_records.annotations.push_back(std::move(created));
    }
    // A new or respelled name can shift the sorted order, so the old index no longer holds and the
    // name is looked up again.
    ListNames();
    m_nSelected = FindNameIgnoringCase(m_names, name);
    m_host.SetCurrentAnnotationSetting(name);
    m_records.currentAnnotation = record;
    return true;
}

// Works on the name in the form, not on the selected entry, so a name typed by hand can be deleted
// too. Each refusal or failure returns before the lists are changed.
void CAnnotationEntry::Delete() {
    const std::string name = m_form.strName;
    m_nFocus = AnnotationCtl::kName;
    if (name.empty()) {
        m_bDeleteEnabled = false;
        return;
    }
    if (!ConfirmRecordDelete(m_prompt, "annotation", name)) {
        return;
    }
    // One transfer using the annotation is enough to ask, and the break keeps further ones from
    // repeating the question.
    for (const auto& transfer : m_records.transfers) {
        if (transfer->m_strAnnotation == name) {
            if (m_prompt.Message("The annotation is currently being used. Are you sure you wish "
                                 "to delete annotation named '" +
                                     name + "'?",
                                 MsgButtons::YesNo) != MsgResult::Yes) {
                return;
            }
            break;
        }
    }
    const int index = FindNameIgnoringCase(m_names, name);
    CAnnotation* record = index >= 0 ? FindAnnotation(m_names[index]) : nullptr;
    if (record == nullptr) {
        m_prompt.Message("Could not delete that annotation");
        return;
    }
    // The file goes first, so that a failed deletion leaves the annotation as it was.
    std::string path;
    if (!m_store.DeleteAnnotation(*record, path)) {
        m_prompt.Message("Could not delete the annotation's file:  " + path);
        return;
    }
    // The reference is cleared before the erase below destroys the record, or it would be left
    // dangling.
    if (m_records.currentAnnotation == record) {
        m_records.currentAnnotation = nullptr;
    }
    AnnotationList& list = m_records.annotations;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == record) {
            list.erase(it);
            break;
        }
    }
    m_names.erase(m_names.begin() + index);

    const int count = static_cast<int>(m_names.size());
    // The entry after the deleted one has moved into its index. Of three names, deleting index 1
    // selects the former third, now at 1; deleting index 2 leaves two, so index 1 is selected.
    if (index < count) {
        SelectName(index);
    } else if (count > 0) {
        SelectName(count - 1);
    } else {
        New();
    }
    m_nFocus = AnnotationCtl::kName;
}

void CAnnotationEntry::Help() {
    m_host.OpenHelp("annhelp.htm");
}

// Starts from a fresh record, so a preview never alters a listed one.
CAnnotation CAnnotationEntry::FormValues() const {
    CAnnotation values;
    CopyForm(m_form, values);
    return values;
}

// The list keeps ownership of the result, which is valid until that record is erased; null when no
// name matches.
CAnnotation* CAnnotationEntry::FindAnnotation(const std::string& name) const {
    for (const auto& annotation : m_records.annotations) {
        if (SameRecordName(annotation->GetName(), name)) {
            return annotation.get();
        }
    }
    return nullptr;
}
