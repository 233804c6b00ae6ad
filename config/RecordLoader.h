#pragma once
// Loading and storing whole record files, the same for transfers, schedules and annotations.
//
// A record remembers the file it was loaded from or last stored to (m_strFileName). That file is
// its own even when its name is not the record's name (a file renamed by hand, or a copy under
// another name): it is loaded as it is, and the record's next store writes the file named after
// the record and removes that one. No store replaces or removes the file of another record.
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "config/Archive.h"
#include "config/RecordFolder.h"
#include "config/RecordName.h"
#include "framework/LogWriter.h"
#include "framework/Prompt.h"
#include "framework/VisibleText.h"

// An error box whose text also goes to the activity log.
inline void ReportRecordError(IPrompt& prompt, ILogWriter& log, const std::string& text) {
    prompt.Message(text, MsgButtons::Ok, MsgIcon::Stop);
    log.WriteLog(text);
}

// The box names the file; the log line also says why it could not be loaded.
inline void ReportLoadFailure(IPrompt& prompt, ILogWriter& log, const std::string& text,
                              const std::string& path, const std::string& why) {
    prompt.Message(text + path);
    log.WriteLog(text + VisibleText(path) + ": " + why);
}

// Replaces the list with every record of the folder, in listing order. A file that cannot be
// opened or read to its end is reported with loadFailure followed by its path and skipped;
// running out of memory is reported with memoryFailure and ends loading with the records read
// so far.
template <class Record>
void LoadRecords(const CRecordFolder& folder, std::vector<std::unique_ptr<Record>>& list,
                 const std::string& loadFailure, const std::string& memoryFailure, IPrompt& prompt,
                 ILogWriter& log) {
    list.clear();
    for (const std::string& fileName : folder.List()) {
        const std::string path = folder.PathOfFile(fileName);
        try {
            auto record = std::make_unique<Record>();
            std::string content;
            std::string why;
            if (CRecordFolder::ReadFile(path, content, why) != CRecordFolder::ReadResult::Read) {
                ReportLoadFailure(prompt, log, loadFailure, path, why);
                continue;
            }
            CArchive ar(std::move(content));
            record->Serialize(ar);
            if (ar.Failed()) {
                ReportLoadFailure(prompt, log, loadFailure, path, ar.Error());
                continue;
            }
            record->m_strFileName = fileName;
            list.push_back(std::move(record));
        } catch (const std::bad_alloc&) {
            ReportRecordError(prompt, log, memoryFailure);
            return;
        }
    }
}

enum class FileHolds { Nothing, Record, Unknown };

// What a file of the folder holds: nothing (no such file, or bytes that are no record), a
// record (its name in heldName), or unknown when it cannot be read.
template <class Record>
FileHolds ExamineRecordFile(const CRecordFolder& folder, const std::string& fileName,
                            std::string& heldName) {
    std::string content;
    std::string why;
    switch (CRecordFolder::ReadFile(folder.PathOfFile(fileName), content, why)) {
        case CRecordFolder::ReadResult::Missing:
            return FileHolds::Nothing;
        case CRecordFolder::ReadResult::Failed:
            return FileHolds::Unknown;
        case CRecordFolder::ReadResult::Read:
            break;
    }
    Record held;
    CArchive ar(std::move(content));
    held.Serialize(ar);
    if (ar.Failed()) {
        return FileHolds::Nothing;
    }
    heldName = held.GetName();
    return FileHolds::Record;
}

template <class Record>
bool WriteRecordFile(const CRecordFolder& folder, const std::string& fileName, Record& record) {
    CArchive ar;
    record.Serialize(ar);
    return folder.WriteFile(fileName, ar.Bytes());
}

// Writes the file named after the record. False, with nothing written, when the name is not
// usable or that file is another record's: one that holds a record (or cannot be read) and is
// not the record's own file. Afterwards the record's own file, when it had another name and still
// holds this record's name (letter case ignored), is removed, so one file stays per record.
template <class Record>
bool StoreRecord(const CRecordFolder& folder, Record& record) {
    const std::string name = record.GetName();
    if (!CRecordFolder::IsUsableName(name)) {
        return false;
    }
    const std::string target = folder.FileNameOf(name);
    const std::string own = record.m_strFileName;
    std::string held;
    if (target != own && ExamineRecordFile<Record>(folder, target, held) != FileHolds::Nothing) {
        return false;
    }
    if (!WriteRecordFile(folder, target, record)) {
        return false;
    }
    record.m_strFileName = target;
    if (!own.empty() && own != target &&
        ExamineRecordFile<Record>(folder, own, held) == FileHolds::Record &&
        SameRecordName(held, name)) {
        folder.RemoveFile(own);
    }
    return true;
}

// Writes the record back into its own file, whatever that file is named: what loading mends in a
// record changes that file and no other. A record without a file is stored as StoreRecord does.
template <class Record>
bool RewriteRecord(const CRecordFolder& folder, Record& record) {
    if (record.m_strFileName.empty()) {
        return StoreRecord(folder, record);
    }
    return WriteRecordFile(folder, record.m_strFileName, record);
}

// Deletes the record's own file (the one it was loaded from or last stored to, else the one named
// after it); false, with that file's path, when it is still there.
template <class Record>
bool DeleteRecordFile(const CRecordFolder& folder, const Record& record, std::string& path) {
    const std::string own =
        record.m_strFileName.empty() ? folder.FileNameOf(record.GetName()) : record.m_strFileName;
    path = folder.PathOfFile(own);
    return folder.RemoveFile(own);
}
