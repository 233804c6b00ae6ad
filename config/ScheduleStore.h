#pragma once
// The schedule files: every schedule loaded from the schedule folder at start-up with its active
// mark, and one file written per schedule.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/RecordFolder.h"
#include "config/Schedule.h"

class CTransfer;
class ILogWriter;
class IPrompt;

using ScheduleList = std::vector<std::unique_ptr<CSchedule>>;

class CScheduleStore {
public:
    CScheduleStore(const std::string& schDir, IPrompt& prompt, ILogWriter& log);

    // Replaces the list with every "*.sch" file of the folder, sorted by file name ignoring
    // letter case, each with the transfer that findTransfer gives for its transfer name. Only the
    // schedule named currentSchedule (letter case ignored) is active. A schedule whose transfer
    // does not exist loses its mark and gets the transfer name "None", which is written back into
    // the file it was loaded from (unless that file says "None" already); with pendingWrites given
    // nothing is written and the paths that would have been are added there instead.
    void LoadSchedules(ScheduleList& list, const std::string& currentSchedule,
                       const std::function<CTransfer*(const std::string& name)>& findTransfer,
                       std::vector<std::string>* pendingWrites = nullptr);

    // Writes the file named after the record (config/RecordLoader.h says which files it may
    // replace or remove); false when it could not be written.
    bool StoreSchedule(CSchedule& record);
    // The file the record was loaded from or last stored to; the one named after it when it has
    // none yet.
    std::string FilePathOf(const CSchedule& record) const;
    // Removes the record's file; true also when there was none, false when it stays.
    bool DeleteSchedule(const CSchedule& record);

    std::string PathOf(const std::string& name) const { return m_folder.PathOf(name); }

private:
    CRecordFolder m_folder;
    IPrompt& m_prompt;
    ILogWriter& m_log;
};
