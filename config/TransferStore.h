#pragma once
// The transfer files: every transfer loaded from the transfer folder at start-up, and one file
// written per transfer.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/RecordFolder.h"
#include "config/Transfer.h"

class ILogWriter;
class IPrompt;

using TransferList = std::vector<std::unique_ptr<CTransfer>>;

class CTransferStore {
public:
    CTransferStore(const std::string& trxDir, IPrompt& prompt, ILogWriter& log);

    // Replaces the list with every "*.trx" file of the folder, sorted by file name ignoring
    // letter case; a record's name is the one its file holds. A transfer whose annotation does
    // not exist is set to "None" without annotating, in memory only.
    void LoadTransfers(TransferList& list,
                       const std::function<bool(const std::string& name)>& annotationExists);

    // Writes the file named after the record, readable by its owner only (config/RecordLoader.h
    // says which files it may replace or remove); false when it could not be written.
    bool StoreTransfer(CTransfer& record);

    // Deletes the record's own file; false, with its path, when it is still there.
    bool DeleteTransfer(const CTransfer& record, std::string& path);

    std::string PathOf(const std::string& name) const { return m_folder.PathOf(name); }

private:
    CRecordFolder m_folder;
    IPrompt& m_prompt;
    ILogWriter& m_log;
};
