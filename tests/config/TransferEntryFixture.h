/*
 * Gives the transfer tests a ready environment: two empty folders on disk, the lists a transfer
 * entry works on, and recorders standing in for the host, prompts and log. A test fills the lists
 * with the Add helpers, builds an entry with MakeEntry, and afterwards reads the files, lists and
 * recorder fields.
 */
#pragma once
// A transfer folder, a schedule folder and the application's lists, with a host that keeps what
// the Transfer Entry dialog asked of it.
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "config/RecordName.h"
#include "config/TransferEntry.h"
#include "tests/config/RecordBytes.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/PromptRecorder.h"

// The fields are public so that a test can set answers beforehand and read results afterwards.
// Settings keep only their last value, while the refresh, reschedule and help requests are
// appended to calls in the order they arrive.
class CTransferHostRecorder : public ITransferEntryHost {
public:
    std::vector<std::string> annotations{"Stamp", "Logo only"};
    std::string currentTransferSetting;
    std::string currentAnnotationSetting;
    std::vector<std::string> calls;

    std::vector<std::string> AnnotationNames() override { return annotations; }
    void SetCurrentTransferSetting(const std::string& name) override {
        currentTransferSetting = name;
    }
    std::string GetCurrentAnnotationSetting() override { return currentAnnotationSetting; }
    void SetCurrentAnnotationSetting(const std::string& name) override {
        currentAnnotationSetting = name;
    }
    void ShowTransferInfo() override { calls.push_back("ShowTransferInfo"); }
    void FillScheduleList() override { calls.push_back("FillScheduleList"); }
    void Reschedule() override { calls.push_back("Reschedule"); }
    void OpenHelp(const std::string& page) override { calls.push_back("OpenHelp " + page); }
    std::string sendingTransfer;  // the transfer a send holds its slot for
    bool IsSendingTransfer(const std::string& name) override {
        // An empty name means no send is running; it is ruled out first so that it cannot match an
        // empty transfer name.
        return !sendingTransfer.empty() && SameRecordName(sendingTransfer, name);
    }
    std::string FtpTextRefusal(const std::string& what, const std::string& text) override {
        // The length 3 keeps the NUL in the search set, which a plain C string would end at.
        // "pub\nroof" is refused with a text; an empty result means accepted.
        return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos
                   ? std::string()
                   : "The " + what + " holds a line break.";
    }
};

struct TransferEntryFixture {
    QTemporaryDir temp;
    std::string trxDir = temp.path().toStdString() + "/trx";
    std::string schDir = temp.path().toStdString() + "/sch";
    CPromptRecorder prompt;
    CLogRecorder log;
    CTransferHostRecorder host;
    TransferList transfers;
    ScheduleList schedules;
    CTransfer* current = nullptr;
    CSchedule* active = nullptr;

    TransferEntryFixture() {
        std::filesystem::create_directory(trxDir);
        std::filesystem::create_directory(schDir);
    }

    // The entry works on the fixture's own lists and pointers, so the fixture must outlive it.
    std::unique_ptr<CTransferEntry> MakeEntry() {
        return std::make_unique<CTransferEntry>(
            CTransferEntry::Records{transfers, current, schedules, active}, trxDir, schDir, host,
            prompt, log);
    }

    // Both counters keep their defaults, so a test that needs numbering on sets them itself.
    static CTransfer Sample(const std::string& name) {
        CTransfer t;
        t.m_strName = name;
        t.m_strAnnotation = "Stamp";
        t.m_strHost = "ftp.example.net";
        t.m_strUser = "cam";
        t.m_strPassword = "secret";
        t.m_bSavePassword = true;
        t.m_strRemoteDir = "pics";
        t.m_strRemoteFile = "cam.jpg";
        t.m_nRemoteMax = 5;
        t.m_strLocalDir = "/tmp/keep";
        t.m_strLocalFile = "cam.jpg";
        t.m_nLocalMax = 3;
        t.m_bSaveLocally = true;
        t.m_bAnnotate = true;
        return t;
    }

    // A transfer in the list and in its file.
    CTransfer* AddStored(const CTransfer& t) {
        // Each record has its own allocation, so the returned pointer stays valid when the list
        // grows. It does not become current unless the test assigns it.
        transfers.push_back(std::make_unique<CTransfer>(t));
        transfers.back()->m_strFileName = t.m_strName + ".trx";  // as loading gives it
        WriteBytes(TrxPath(t.m_strName), StoredBytes(*transfers.back()));
        return transfers.back().get();
    }

    // Exists only in the list: no .sch file is written. A null transfer is recorded as "None", the
    // name loading gives a schedule whose transfer is missing.
    CSchedule* AddSchedule(const std::string& name, CTransfer* transfer, bool isActive) {
        auto s = std::make_unique<CSchedule>();
        s->m_strName = name;
        s->m_strTransfer = transfer != nullptr ? transfer->m_strName : "None";
        s->m_pTransfer = transfer;
        s->m_bActive = isActive;
        schedules.push_back(std::move(s));
        // Moves the active pointer but does not clear the mark on a schedule added as active
        // earlier.
        if (isActive) {
            active = schedules.back().get();
        }
        return schedules.back().get();
    }

    std::string TrxPath(const std::string& name) const { return trxDir + "/" + name + ".trx"; }
    std::string SchPath(const std::string& name) const { return schDir + "/" + name + ".sch"; }
};
