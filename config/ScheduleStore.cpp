/*
 * Fills the schedule list from the folder and then settles what the files don't hold: each
 * record's transfer pointer and the active mark. Loading, storing, deleting and path lookups share
 * one folder object.
 */
#include "config/ScheduleStore.h"

#include "config/RecordLoader.h"

CScheduleStore::CScheduleStore(const std::string& schDir, IPrompt& prompt, ILogWriter& log)
    : m_folder(schDir, ".sch", false), m_prompt(prompt), m_log(log) {}

void CScheduleStore::LoadSchedules(
    ScheduleList& list, const std::string& currentSchedule,
    const std::function<CTransfer*(const std::string& name)>& findTransfer,
    std::vector<std::string>* pendingWrites) {
    LoadRecords(m_folder, list,
                "Could not load the schedule's file:  ", "Could not allocate memory for a schedule",
                m_prompt, m_log);
    CSchedule* active = nullptr;
    // The first record with the matching name takes the mark and the rest are cleared, so two
    // files holding the same name can't both be active.
    for (const auto& schedule : list) {
        schedule->m_pTransfer = findTransfer(schedule->m_strTransfer);
        schedule->m_bActive = false;
        if (active == nullptr && SameRecordName(schedule->m_strName, currentSchedule)) {
            active = schedule.get();
        }
    }
    if (active != nullptr) {
        active->m_bActive = true;
    }
    // Runs after the mark is given: a marked schedule without a transfer loses it, and no namesake
    // takes it over.
    for (const auto& schedule : list) {
        if (schedule->m_pTransfer == nullptr) {
            schedule->m_bActive = false;
            // A file that already says "None" would be written with the bytes it holds.
            if (schedule->m_strTransfer == "None") {
                continue;
            }
            schedule->m_strTransfer = "None";
            // A failed write is only reported; the record keeps "None" in memory and the loop goes
            // on.
            if (pendingWrites != nullptr) {
                pendingWrites->push_back(m_folder.PathOfFile(schedule->m_strFileName));
            } else if (!RewriteRecord(m_folder, *schedule)) {
                m_prompt.Message("Could not save the schedule to disk");
            }
        }
    }
}

bool CScheduleStore::StoreSchedule(CSchedule& record) {
    return StoreRecord(m_folder, record);
}

std::string CScheduleStore::FilePathOf(const CSchedule& record) const {
    // The file name is preferred because the record's name can be changed before it is stored
    // again.
    return record.m_strFileName.empty() ? PathOf(record.m_strName)
                                        : m_folder.PathOfFile(record.m_strFileName);
}

bool CScheduleStore::DeleteSchedule(const CSchedule& record) {
    // A file already gone counts as deleted, so that its schedule can still be removed.
    std::string path;
    return DeleteRecordFile(m_folder, record, path);
}
