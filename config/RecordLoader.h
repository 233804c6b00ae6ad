#pragma once
// Loading and storing whole record files, the same for transfers, schedules and annotations.
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "config/Archive.h"
#include "config/RecordFolder.h"
#include "framework/LogWriter.h"
#include "framework/Prompt.h"

// An error box whose text also goes to the activity log.
inline void ReportRecordError(IPrompt& prompt, ILogWriter& log, const std::string& text) {
    prompt.Message(text, MsgButtons::Ok, MsgIcon::Stop);
    log.WriteLog(text);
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
        const std::string path = folder.Dir() + "/" + fileName;
        try {
            auto record = std::make_unique<Record>();
            std::string content;
            if (!CRecordFolder::ReadFile(path, content)) {
                prompt.Message(loadFailure + path);
                continue;
            }
            CArchive ar(std::move(content));
            record->Serialize(ar);
            if (ar.Failed()) {
                prompt.Message(loadFailure + path);
                continue;
            }
            list.push_back(std::move(record));
        } catch (const std::bad_alloc&) {
            ReportRecordError(prompt, log, memoryFailure);
            return;
        }
    }
}

// Writes the record's file under the record's name; false when nothing was written.
template <class Record>
bool StoreRecord(const CRecordFolder& folder, Record& record) {
    CArchive ar;
    record.Serialize(ar);
    return folder.Write(record.GetName(), ar.Bytes());
}
