#include "config/ScheduleStore.h"

#include <filesystem>

#include "config/RecordLoader.h"

CScheduleStore::CScheduleStore(const std::string& schDir, IPrompt& prompt, ILogWriter& log)
    : m_folder(schDir, ".sch", false), m_prompt(prompt), m_log(log) {}

void CScheduleStore::LoadSchedules(
    ScheduleList& list, const std::string& currentSchedule,
    const std::function<CTransfer*(const std::string& name)>& findTransfer) {
    LoadRecords(m_folder, list,
                "Could not load the schedule's file:  ", "Could not allocate memory for a schedule",
                m_prompt, m_log);
    CSchedule* active = nullptr;
    for (const auto& schedule : list) {
        schedule->m_pTransfer = findTransfer(schedule->m_strTransfer);
        schedule->m_bActive = false;
        if (active == nullptr && EqualIgnoringCase(schedule->m_strName, currentSchedule)) {
            active = schedule.get();
        }
    }
    if (active != nullptr) {
        active->m_bActive = true;
    }
    for (const auto& schedule : list) {
        if (schedule->m_pTransfer == nullptr) {
            schedule->m_bActive = false;
            schedule->m_strTransfer = "None";
            if (!StoreSchedule(*schedule)) {
                m_prompt.Message("Could not save the schedule to disk");
            }
        }
    }
}

bool CScheduleStore::StoreSchedule(CSchedule& record) {
    return StoreRecord(m_folder, record);
}

bool CScheduleStore::DeleteSchedule(const std::string& name) {
    std::error_code ec;
    return std::filesystem::remove(PathOf(name), ec);
}
