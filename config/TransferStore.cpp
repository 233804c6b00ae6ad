/*
 * Keeps transfers in one folder of .trx files by way of the shared record functions, and adds one
 * step of its own after loading, which mends references to annotations.
 */
#include "config/TransferStore.h"

#include "config/RecordLoader.h"

CTransferStore::CTransferStore(const std::string& trxDir, IPrompt& prompt, ILogWriter& log)
    : m_folder(trxDir, ".trx", true), m_prompt(prompt), m_log(log) {}

void CTransferStore::LoadTransfers(
    TransferList& list, const std::function<bool(const std::string& name)>& annotationExists) {
    LoadRecords(m_folder, list, "Could not load the transfer's file:  ",
                "Unable to load Transfer Configurations, couldn't allocate memory", m_prompt,
                m_log);
    for (const auto& transfer : list) {
        // Asked while transfers load, so the annotations must be known by then, or transfers that
        // name them would lose the reference.
        if (!annotationExists(transfer->m_strAnnotation)) {
            transfer->m_strAnnotation = "None";
            transfer->m_bAnnotate = false;
        }
    }
}

bool CTransferStore::StoreTransfer(CTransfer& record) {
    return StoreRecord(m_folder, record);
}

bool CTransferStore::DeleteTransfer(const CTransfer& record, std::string& path) {
    return DeleteRecordFile(m_folder, record, path);
}
