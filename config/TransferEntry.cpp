/*
 * Runs the logic of a dialog that edits transfers, without its widgets. A record is copied to
 * m_shown and spread over the form; on Ok the form is checked, turned back into a record by
 * FormValues and compared with m_shown to decide whether to ask before replacing. A new record
 * joins the list only after its file is written, and deletion removes the file before it touches
 * schedules and lists. m_names runs parallel to the transfer list, so one index serves both. Open
 * has to run before the user's steps, since it fills the name lists that they search.
 */
#include "config/TransferEntry.h"

#include <new>

#include "config/NameList.h"
#include "config/RecordLoader.h"
#include "config/RecordName.h"
#include "config/TransferNames.h"

// ExtensionText reads this table by the positions that ExtensionIndex returns from its own in
// TransferNames.cpp, so both need the same order: capitals at 0 to 3, small letters at 4 to 7.
const char* const CTransferEntry::kExtensions[8] = {".JPG", ".BMP", ".GIF", ".PNG",
                                                    ".jpg", ".bmp", ".gif", ".png"};

namespace {
constexpr char kUnknownFormat[] = "Graphics format Unknown,\ndoes not match supported extensions";

// The digits of a "To:" box as a number; empty gives 0, too many digits the largest number.
int32_t ToNumber(const std::string& digits) {
    // Wider than the result: the limit is tested after each digit, so value gets no larger than
    // ten times INT32_MAX plus 9 and cannot overflow. "12a" gives 12, since reading stops at the
    // first other character.
    int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            break;
        }
        value = value * 10 + (c - '0');
        if (value > INT32_MAX) {
            return INT32_MAX;
        }
    }
    return static_cast<int32_t>(value);
}

std::string ExtensionText(int index) {
    return index >= 0 && index < 8 ? CTransferEntry::kExtensions[index] : "";
}

// The fields that the dialog edits; the reserved texts keep what the file held.
void CopyEdited(const CTransfer& from, CTransfer& to) {
    // m_strFileName is left out as well, so a replaced record stays tied to the file it already
    // has.
    to.m_strName = from.m_strName;
    to.m_strAnnotation = from.m_strAnnotation;
    to.m_strHost = from.m_strHost;
    to.m_strUser = from.m_strUser;
    to.m_strPassword = from.m_strPassword;
    to.m_strRemoteFile = from.m_strRemoteFile;
    to.m_strRemoteDir = from.m_strRemoteDir;
    to.m_nRemoteCounter = from.m_nRemoteCounter;
    to.m_nRemoteMax = from.m_nRemoteMax;
    to.m_strLocalFile = from.m_strLocalFile;
    to.m_strLocalDir = from.m_strLocalDir;
    to.m_nLocalCounter = from.m_nLocalCounter;
    to.m_nLocalMax = from.m_nLocalMax;
    to.m_bSavePassword = from.m_bSavePassword;
    to.m_bSaveLocally = from.m_bSaveLocally;
    to.m_bAnnotate = from.m_bAnnotate;
}
}  // namespace

CTransferEntry::CTransferEntry(Records records, const std::string& trxDir,
                               const std::string& schDir, ITransferEntryHost& host, IPrompt& prompt,
                               ILogWriter& log, bool listLoaded)
    : m_records(records),
      m_store(trxDir, prompt, log),
      m_scheduleStore(schDir, prompt, log),
      m_host(host),
      m_prompt(prompt),
      m_log(log) {
    if (!listLoaded && m_records.transfers.empty()) {
        const std::vector<std::string> annotations = m_host.AnnotationNames();
        m_store.LoadTransfers(m_records.transfers, [&](const std::string& name) {
            return FindNameIgnoringCase(annotations, name) >= 0;
        });
    }
}

void CTransferEntry::Open() {
    // Filled in the order of the transfer list: SelectName and Delete use a position in m_names as
    // an index into that list.
    m_names.clear();
    for (const auto& transfer : m_records.transfers) {
        m_names.push_back(transfer->GetName());
    }
    // Needed before ShowTransfer, which looks the annotation up in this list.
    m_annotationNames = m_host.AnnotationNames();
    SortNamesIgnoringCase(m_annotationNames);
    // ShowTransfer without a transfer leaves host, user, password, folders and the increment boxes
    // as they are, so the form is cleared first.
    m_form = TransferForm{};
    m_nSelected = -1;
    m_bDeleteEnabled = true;
    ShowTransfer(m_records.currentTransfer);
    m_nFocus = TransferCtl::kName;
}

void CTransferEntry::ShowTransfer(const CTransfer* transfer) {
    // The copy is what DiffersFromShown compares with later; an empty record stands for no
    // transfer.
    m_shown = transfer != nullptr ? *transfer : CTransfer{};
    std::string remoteName;
    std::string localName;
    if (transfer == nullptr) {
        m_form.bSaveLocally = false;
        m_form.bAnnotate = false;
        // Not = "1": GCC 12 at -O3 warns of a false overlap in the literal's copy.
        m_form.strRemoteTo.assign(1, '1');
        m_form.strLocalTo.assign(1, '1');
        m_form.strName = "Untitled";
        // A new transfer offers the annotation in use.
        const int annotation =
            FindNameIgnoringCase(m_annotationNames, m_host.GetCurrentAnnotationSetting());
        m_form.strAnnotation = annotation >= 0 ? m_annotationNames[annotation] : std::string();
        m_nSelected = -1;
    } else {
        CTransfer& shown = m_shown;
        m_nSelected = FindNameIgnoringCase(m_names, shown.m_strName);
        m_form.strName = shown.m_strName;
        // An annotation that is not listed shows as it is, so that OK asks for a valid one.
        const int annotation = FindListedName(m_annotationNames, shown.m_strAnnotation);
        m_form.strAnnotation =
            annotation >= 0 ? m_annotationNames[annotation] : shown.m_strAnnotation;
        m_form.strHost = shown.m_strHost;
        m_form.strUser = shown.m_strUser;
        m_form.strRemoteDir = shown.m_strRemoteDir;
        m_form.strLocalDir = shown.m_strLocalDir;
        m_form.strRemoteTo = std::to_string(shown.m_nRemoteMax);
        m_form.strLocalTo = std::to_string(shown.m_nLocalMax);
        m_form.strPassword = shown.m_bSavePassword ? shown.m_strPassword : std::string();
        m_form.bSavePassword = shown.m_bSavePassword;
        // A counter of 0 means no numbering; the form keeps only that, not the number reached.
        m_form.bRemoteIncrement = shown.m_nRemoteCounter != 0;
        m_form.bLocalIncrement = shown.m_nLocalCounter != 0;
        m_form.bSaveLocally = shown.m_bSaveLocally;
        m_form.bAnnotate = shown.m_bAnnotate;
        // Unnumbered, so the form gets the stored names and the call leaves the counter alone.
        remoteName = BuildRemoteName(shown, false);
        localName = BuildLocalName(shown, false);
    }
    // For no transfer both names are empty, which clears the base boxes and selects the first
    // extension.
    SplitFileName(remoteName, m_form.strRemoteBase, m_form.nRemoteExt);
    SplitFileName(localName, m_form.strLocalBase, m_form.nLocalExt);
}

void CTransferEntry::SplitFileName(const std::string& stored, std::string& base, int& extension) {
    // A folder in the stored name is dropped: "cam/yard.png" gives base "yard" and extension 7.
    const std::size_t slash = stored.find_last_of('/');
    const std::string name = slash == std::string::npos ? stored : stored.substr(slash + 1);
    // The extension follows the last dot: "yard.640.png" is "yard.640" as a PNG.
    const std::size_t dot = name.rfind('.');
    // Without a dot the whole name is taken for the extension, which then is unknown.
    base = dot == std::string::npos ? std::string() : name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? name : name.substr(dot);
    if (ext.empty()) {
        extension = 0;
        return;
    }
    const int index = ExtensionIndex(ext);
    if (index < 0) {
        // The base is already set here, while the extension keeps its former choice.
        m_prompt.Message(kUnknownFormat);
        return;
    }
    extension = index;
}

void CTransferEntry::SelectName(int index) {
    if (index >= 0 && index < static_cast<int>(m_records.transfers.size())) {
        ShowTransfer(m_records.transfers[index].get());
    }
}

void CTransferEntry::SelectRemoteExtension(int index) {
    // For 0 to 7 this comes back as the same index, since both tables have the same order; another
    // index gives -1 and leaves both lists unchanged.
    const int other = ExtensionIndex(ExtensionText(index));
    if (other < 0) {
        m_prompt.Message(kUnknownFormat);
        return;
    }
    m_form.nRemoteExt = index;
    m_form.nLocalExt = other;
}

void CTransferEntry::SelectLocalExtension(int index) {
    const int other = ExtensionIndex(ExtensionText(index));
    if (other < 0) {
        m_prompt.Message(kUnknownFormat);
        return;
    }
    m_form.nLocalExt = index;
    m_form.nRemoteExt = other;
}

void CTransferEntry::New() {
    // The numbering, annotation, check boxes and extensions keep their values, and m_shown still
    // holds what was shown last, so Ok compares with that.
    for (std::string* box :
         {&m_form.strHost, &m_form.strUser, &m_form.strPassword, &m_form.strRemoteBase,
          &m_form.strRemoteDir, &m_form.strLocalDir, &m_form.strLocalBase}) {
        box->clear();
    }
    m_form.strName = "Untitled";
    m_nSelected = -1;
    m_nFocus = TransferCtl::kName;
}

CTransfer CTransferEntry::FormValues() const {
    CTransfer values;
    values.m_strName = m_form.strName;
    values.m_strAnnotation = m_form.strAnnotation;
    values.m_strHost = m_form.strHost;
    values.m_strUser = m_form.strUser;
    values.m_strPassword = m_form.strPassword;
    values.m_strRemoteFile = m_form.strRemoteBase + ExtensionText(m_form.nRemoteExt);
    values.m_strRemoteDir = m_form.strRemoteDir;
    // Saving a numbered transfer restarts it at 1, whatever number its record had reached.
    values.m_nRemoteCounter = m_form.bRemoteIncrement ? 1 : 0;
    values.m_nRemoteMax = ToNumber(m_form.strRemoteTo);
    // The local name stays empty when no local copy is wanted; without the test of the base, an
    // empty one would be stored as a bare extension.
    if (m_form.bSaveLocally && !m_form.strLocalBase.empty()) {
        values.m_strLocalFile = m_form.strLocalBase + ExtensionText(m_form.nLocalExt);
    }
    values.m_strLocalDir = m_form.strLocalDir;
    values.m_nLocalCounter = m_form.bLocalIncrement ? 1 : 0;
    values.m_nLocalMax = ToNumber(m_form.strLocalTo);
    values.m_bSavePassword = m_form.bSavePassword;
    values.m_bSaveLocally = m_form.bSaveLocally;
    values.m_bAnnotate = m_form.bAnnotate;
    return values;
}

std::string CTransferEntry::FirstFailedCheck(int& focus) const {
    using namespace TransferCtl;
    const TransferForm& f = m_form;
    // The name is checked first, so focus is set for it now; each later check sets its own control
    // just before it returns.
    focus = kName;
    std::string failure = CheckTransferName(f.strName);
    if (failure.empty()) {
        failure = CheckNameAsFileName(f.strName, "transfer", kMaxFileName - 4);
    }
    if (!failure.empty()) {
        return failure;
    }
    if (f.strHost.empty()) {
        focus = kHost;
        return "You must specify a host name for the transfer.";
    }
    if (f.strUser.empty()) {
        focus = kUser;
        return "You must specify a user name for the transfer.";
    }
    if (f.strRemoteBase.empty()) {
        focus = kRemoteBase;
        return "Please specify a remote file name for the transfer.";
    }
    if (f.strAnnotation.empty() && f.bAnnotate) {
        focus = kAnnotation;
        return "You must specify an Annotation with the 'Annotate Image' box checked.";
    }
    // Applies even with the annotate box unchecked: a name left in the box has to be in the list.
    if (!f.strAnnotation.empty() && FindNameIgnoringCase(m_annotationNames, f.strAnnotation) < 0) {
        focus = kAnnotation;
        return "Please select a valid annotation or create one.";
    }
    if (f.strLocalBase.empty() && f.bSaveLocally) {
        focus = kLocalBase;
        return "You must specify a Local Filename with the 'Save File Locally' box checked.";
    }
    // What FTP cannot send is refused here rather than at the first send.
    const struct {
        const char* what;
        // Refers to the form's own text instead of copying it; the form outlives this table.
        const std::string& text;
        int control;
    } sent[] = {{"host name", f.strHost, kHost},
                {"user name", f.strUser, kUser},
                {"password", f.strPassword, kPassword},
                {"remote folder", f.strRemoteDir, kRemoteDir},
                {"remote file name", f.strRemoteBase, kRemoteBase}};
    for (const auto& field : sent) {
        const std::string refusal = m_host.FtpTextRefusal(field.what, field.text);
        if (!refusal.empty()) {
            focus = field.control;
            return refusal;
        }
    }
    return {};
}

bool CTransferEntry::Ok() {
    int focus = TransferCtl::kName;
    const std::string failure = FirstFailedCheck(focus);
    if (!failure.empty()) {
        m_prompt.Message(failure);
        m_nFocus = focus;
        return false;
    }
    return SaveTransfer();
}

bool CTransferEntry::DiffersFromShown(const CTransfer& values) const {
    const CTransfer& shown = m_shown;
    // The password the shown transfer showed: none unless it keeps it.
    const std::string shownPassword = shown.m_bSavePassword ? shown.m_strPassword : std::string();
    if (values.m_strName != shown.m_strName || values.m_bAnnotate != shown.m_bAnnotate ||
        values.m_strAnnotation != shown.m_strAnnotation || values.m_strHost != shown.m_strHost ||
        values.m_strUser != shown.m_strUser || values.m_strPassword != shownPassword ||
        values.m_strRemoteFile != shown.m_strRemoteFile ||
        values.m_strRemoteDir != shown.m_strRemoteDir ||
        values.m_nRemoteMax != shown.m_nRemoteMax ||
        values.m_bSaveLocally != shown.m_bSaveLocally) {
        return true;
    }
    // Without a local copy FormValues leaves the local name empty, so comparing it with a stored
    // name would report a change the user did not make.
    if (values.m_bSaveLocally &&
        (values.m_strLocalFile != shown.m_strLocalFile ||
         values.m_strLocalDir != shown.m_strLocalDir || values.m_nLocalMax != shown.m_nLocalMax)) {
        return true;
    }
    return values.m_bSavePassword != shown.m_bSavePassword;
}

// The typed name decides the target, not the transfer shown: an unknown name makes a new record
// and leaves the shown one as it is, while the name of another transfer asks before replacing that
// one.
bool CTransferEntry::SaveTransfer() {
    const CTransfer values = FormValues();
    const std::string& name = values.m_strName;
    CTransfer* record = FindTransfer(name);
    // Owns a new record until its file is written; a failed store returns and frees it before it
    // reaches any list.
    std::unique_ptr<CTransfer> created;
    if (record == nullptr) {
        try {
            created = std::make_unique<CTransfer>();
        } catch (const std::bad_alloc&) {
            ReportRecordError(m_prompt, m_log,
                              "Unable to save Transfer Configurations, couldn't allocate memory");
            return false;
        }
        record = created.get();
    } else if (m_host.IsSendingTransfer(record->m_strName) && DiffersFromShown(values)) {
        m_prompt.Message(kWaitForSend, MsgButtons::Ok, MsgIcon::Stop);
        return false;
    } else if (DiffersFromShown(values) &&
               m_prompt.Message("'" + name + "'\nThis" +
                                    " transfer configuration already exists.\n" +
                                    "Replace existing transfer configuration?",
                                MsgButtons::YesNo) != MsgResult::Yes) {
        return false;
    }

    // A record whose file could not be written keeps the values of its file.
    const CTransfer before = *record;
    CopyEdited(values, *record);
    if (!m_store.StoreTransfer(*record)) {
        *record = before;
        m_prompt.Message("Could not save the transfer's file:  " + m_store.PathOf(name));
        return false;
    }
    if (created) {
        // Both lists grow at the end together, which keeps their positions equal. The pointer in
        // record stays valid, as only ownership moves.
        m_names.push_back(name);
        m_records.transfers.push_back(std::move(created));
    } else {
        const int index = FindNameIgnoringCase(m_names, name);
        if (index >= 0) {
            m_names[index] = name;  // the spelling now typed
        }
    }
    m_shown = *record;
    m_records.currentTransfer = record;
    m_host.SetCurrentTransferSetting(name);
    m_host.ShowTransferInfo();
    return true;
}

void CTransferEntry::Delete() {
    const std::string name = m_form.strName;
    m_nFocus = TransferCtl::kName;
    if (name.empty()) {
        // Stays off until Open or EditAnnotation turns it on again.
        m_bDeleteEnabled = false;
        return;
    }
    if (m_host.IsSendingTransfer(name)) {
        m_prompt.Message(kWaitForSend, MsgButtons::Ok, MsgIcon::Stop);
        return;
    }
    if (!ConfirmRecordDelete(m_prompt, "transfer", name)) {
        return;
    }
    const int index = FindNameIgnoringCase(m_names, name);
    // The position in m_names is taken as the transfer's; the bounds test guards the access, and
    // no match gives a null record, reported below after the questions.
    const CTransfer* record = index >= 0 && index < static_cast<int>(m_records.transfers.size())
                                  ? m_records.transfers[index].get()
                                  : nullptr;
    bool used = false;
    for (const auto& schedule : m_records.schedules) {
        // A schedule counts as a user by name or by pointer, so one whose pointer is null is found
        // as well.
        used = used || schedule->m_strTransfer == name ||
               (record != nullptr && schedule->m_pTransfer == record);
    }
    if (used && m_prompt.Message("The transfer is currently being used. Are you sure you wish to "
                                 "delete the'" +
                                     name + "'transfer?",
                                 MsgButtons::YesNo) != MsgResult::Yes) {
        return;
    }
    if (record == nullptr) {
        m_prompt.Message("Could not delete that transfer");
        return;
    }
    std::string path;
    // The file goes first: if that fails, the record and its name stay in their lists.
    if (!m_store.DeleteTransfer(*record, path)) {
        m_prompt.Message("Could not delete the transfer's file:  " + path);
        return;
    }
    // Only once the transfer is gone, so that a failed deletion leaves its schedules alone.
    if (used) {
        FixSchedulesOf(*record, name);
    }
    // Noted before the erase, because record dangles afterwards. The current pointer is cleared
    // for the same reason, and before the host is asked to show it again.
    const bool wasCurrent = m_records.currentTransfer == record;
    if (wasCurrent) {
        m_records.currentTransfer = nullptr;
    }
    m_records.transfers.erase(m_records.transfers.begin() + index);
    m_names.erase(m_names.begin() + index);
    if (wasCurrent) {
        m_host.ShowTransferInfo();
    }

    // The entry that moved up takes the selection: of A, B, C, deleting B at 1 shows C, deleting C
    // at 2 shows B at 1.
    const int count = static_cast<int>(m_names.size());
    if (index < count) {
        SelectName(index);
    } else if (count > 0) {
        SelectName(count - 1);
    } else {
        // Resets m_shown and the annotation; New then clears the boxes that ShowTransfer leaves
        // alone when there is no transfer.
        ShowTransfer(nullptr);
        New();
    }
    m_nFocus = TransferCtl::kName;
}

void CTransferEntry::FixSchedulesOf(const CTransfer& record, const std::string& name) {
    bool activeChanged = false;
    for (const auto& schedule : m_records.schedules) {
        if (schedule->m_strTransfer != name && schedule->m_pTransfer != &record) {
            continue;
        }
        // A schedule that loses its transfer is also switched off; a failed write is reported, but
        // the change in memory stays and the loop goes on.
        schedule->m_strTransfer = "None";
        schedule->m_pTransfer = nullptr;
        schedule->m_bActive = false;
        activeChanged = activeChanged || schedule.get() == m_records.activeSchedule;
        if (!m_scheduleStore.StoreSchedule(*schedule)) {
            m_prompt.Message("Could not save the schedule to disk");
        }
    }
    m_host.FillScheduleList();
    if (activeChanged) {
        m_host.Reschedule();
    }
}

void CTransferEntry::Help() {
    m_host.OpenHelp("trxhelp.htm");
}

void CTransferEntry::EditAnnotation(const std::function<bool()>& showAnnotationDialog) {
    // The current-annotation setting is lent to the dialog: it carries the form's annotation in
    // and the chosen one out. The value it had before is put back at the end.
    const std::string remembered = m_host.GetCurrentAnnotationSetting();
    m_host.SetCurrentAnnotationSetting(m_form.strAnnotation);
    if (showAnnotationDialog()) {
        m_annotationNames = m_host.AnnotationNames();
        SortNamesIgnoringCase(m_annotationNames);
    }
    m_bDeleteEnabled = true;
    // Read even when the dialog was cancelled, so whatever the setting then holds goes into the
    // form; a listed name takes the list's spelling.
    const std::string chosen = m_host.GetCurrentAnnotationSetting();
    const int index = FindNameIgnoringCase(m_annotationNames, chosen);
    m_form.strAnnotation = index >= 0 ? m_annotationNames[index] : chosen;
    m_host.SetCurrentAnnotationSetting(remembered);
}

bool CTransferEntry::EditNamed(const std::string& name, const std::function<bool()>& showDialog) {
    // Kept only to be compared and put back: the dialog may delete that transfer, and then the
    // pointer must not be followed.
    CTransfer* const before = m_records.currentTransfer;
    m_records.currentTransfer = FindTransfer(name);
    const bool ok = showDialog();
    bool stillThere = false;
    for (const auto& transfer : m_records.transfers) {
        stillThere = stillThere || transfer.get() == before;
    }
    m_records.currentTransfer = stillThere ? before : nullptr;
    return ok;
}

bool CTransferEntry::IsEnabled(int control) const {
    using namespace TransferCtl;
    switch (control) {
        case kRemoteTo:
        case kRemoteSpin:
            return m_form.bRemoteIncrement;
        case kLocalDir:
        case kLocalBase:
        case kLocalExt:
        case kLocalIncrement:
            return m_form.bSaveLocally;
        case kLocalTo:
        case kLocalSpin:
            return m_form.bSaveLocally && m_form.bLocalIncrement;
        case kAnnotation:
            return m_form.bAnnotate;
        case kDelete:
            return m_bDeleteEnabled;
        default:
            // Among these are check boxes that switch other controls, such as kSaveLocally, so
            // they can be turned on again.
            return true;
    }
}

// The list keeps ownership; the pointer is good until the record is erased, as Delete does.
CTransfer* CTransferEntry::FindTransfer(const std::string& name) const {
    for (const auto& transfer : m_records.transfers) {
        if (SameRecordName(transfer->GetName(), name)) {
            return transfer.get();
        }
    }
    return nullptr;
}
