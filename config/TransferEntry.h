#pragma once
// The Transfer Entry dialog without its widgets: the values of its controls, the checks of OK in
// their order, and saving and deleting transfers with their questions. The Qt dialog binds its
// controls to the form and shows what this class decides.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "config/ScheduleStore.h"
#include "config/TransferStore.h"

class ILogWriter;
class IPrompt;

// The dialog's controls, by their ids.
namespace TransferCtl {
enum : int {
    kName = 1129,
    kHost = 1130,
    kUser = 1131,
    kPassword = 1132,
    kSavePassword = 1133,
    kRemoteDir = 1180,
    kRemoteBase = 1135,
    kRemoteExt = 1136,
    kRemoteIncrement = 1178,
    kRemoteTo = 1229,
    kRemoteSpin = 1142,
    kAnnotate = 1009,
    kAnnotation = 1225,
    kEditAnnotation = 1002,
    kSaveLocally = 1222,
    kLocalDir = 1138,
    kLocalBase = 1139,
    kLocalExt = 1141,
    kLocalIncrement = 1140,
    kLocalTo = 1143,
    kLocalSpin = 1144,
    kOk = 1001,
    kCancel = 1230,
    kNew = 9,
    kDelete = 1003,
    kHelp = 1232,
};
}  // namespace TransferCtl

// What the controls hold. The extension lists hold the eight extensions in the order of
// ExtensionIndex; the "To:" boxes hold digits.
struct TransferForm {
    std::string strName;
    std::string strHost;
    std::string strUser;
    std::string strPassword;
    bool bSavePassword = false;
    std::string strRemoteDir;
    std::string strRemoteBase;
    int nRemoteExt = 0;
    bool bRemoteIncrement = false;
    std::string strRemoteTo;
    bool bAnnotate = false;
    std::string strAnnotation;
    bool bSaveLocally = false;
    std::string strLocalDir;
    std::string strLocalBase;
    int nLocalExt = 0;
    bool bLocalIncrement = false;
    std::string strLocalTo;
};

// What the dialog needs of the rest of the program.
class ITransferEntryHost {
public:
    virtual ~ITransferEntryHost() = default;
    // Every annotation's name.
    virtual std::vector<std::string> AnnotationNames() = 0;
    virtual void SetCurrentTransferSetting(const std::string& name) = 0;
    virtual std::string GetCurrentAnnotationSetting() = 0;
    virtual void SetCurrentAnnotationSetting(const std::string& name) = 0;
    // The schedule bar: its transfer panel, its schedule list.
    virtual void ShowTransferInfo() = 0;
    virtual void FillScheduleList() = 0;
    // Evaluates the schedules again.
    virtual void Reschedule() = 0;
    // Opens a help page of the help folder.
    virtual void OpenHelp(const std::string& page) = 0;
    // A send holds its slot for the transfer of that name: it works on its own copy and gives
    // the counters back to that record when it ends, so the record must stay as it is.
    virtual bool IsSendingTransfer(const std::string& name) = 0;
    // Why the FTP layer would refuse to send this text (`what` names it: "host name"), or empty.
    virtual std::string FtpTextRefusal(const std::string& what, const std::string& text) = 0;
};

class CTransferEntry {
public:
    // The application's lists and references that saving and deleting change.
    struct Records {
        TransferList& transfers;
        CTransfer*& currentTransfer;
        ScheduleList& schedules;
        CSchedule*& activeSchedule;
    };

    // Loads the transfers when the list is empty, unless the caller has just loaded the folder
    // (so that an unreadable file is not reported twice).
    CTransferEntry(Records records, const std::string& trxDir, const std::string& schDir,
                   ITransferEntryHost& host, IPrompt& prompt, ILogWriter& log,
                   bool listLoaded = false);

    // A file name is at most this many bytes on the file systems the folders lie on.
    static constexpr std::size_t kMaxFileName = 255;

    // Fills the lists and shows the current transfer; the focus goes to the name box.
    void Open();
    // Shows the transfer, or the empty form for none.
    void ShowTransfer(const CTransfer* transfer);
    // The user picked the n-th name of the list.
    void SelectName(int index);
    // The user chose an extension in one list: the other list follows.
    void SelectRemoteExtension(int index);
    void SelectLocalExtension(int index);
    void New();
    // Checks the form and saves it; true when the dialog closes with OK.
    bool Ok();
    void Delete();
    void Help();

    // Edit Annotation, around the Annotation dialog that showAnnotationDialog shows (true: OK).
    void EditAnnotation(const std::function<bool()>& showAnnotationDialog);

    // Runs showDialog (the Transfer Entry dialog) while the named transfer is the current one,
    // as the schedule dialog's Edit Transfer does; afterwards the current transfer is what it was
    // before, or none when that transfer was deleted meanwhile. showDialog's result.
    bool EditNamed(const std::string& name, const std::function<bool()>& showDialog);

    // The record the form's values would make (name, host, account, files, numbering).
    CTransfer FormValues() const;

    // Whether the enable rules of the check boxes leave the control enabled.
    bool IsEnabled(int control) const;

    TransferForm& Form() { return m_form; }
    const TransferForm& Form() const { return m_form; }
    const std::vector<std::string>& Names() const { return m_names; }
    const std::vector<std::string>& AnnotationNames() const { return m_annotationNames; }
    // The selected entry of the name list, -1 for none.
    int SelectedName() const { return m_nSelected; }
    // The control that gets the focus after the last step.
    int Focus() const { return m_nFocus; }
    bool IsDeleteEnabled() const { return m_bDeleteEnabled; }

    static const char* const kExtensions[8];

private:
    // The first check of OK that fails, with its message; empty when the form may be saved.
    std::string FirstFailedCheck(int& focus) const;
    bool DiffersFromShown(const CTransfer& values) const;
    void SplitFileName(const std::string& stored, std::string& base, int& extension);
    bool SaveTransfer();
    void FixSchedulesOf(const CTransfer& record, const std::string& name);
    CTransfer* FindTransfer(const std::string& name) const;

    Records m_records;
    CTransferStore m_store;
    CScheduleStore m_scheduleStore;
    ITransferEntryHost& m_host;
    IPrompt& m_prompt;
    ILogWriter& m_log;

    TransferForm m_form;
    CTransfer m_shown;
    std::vector<std::string> m_names;
    std::vector<std::string> m_annotationNames;
    int m_nSelected = -1;
    int m_nFocus = TransferCtl::kName;
    bool m_bDeleteEnabled = true;
};
