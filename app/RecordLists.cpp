#include "app/RecordLists.h"

#include "app/FindByName.h"

void LoadRecordLists(const RecordFolders& folders, const std::string& currentSchedule,
                     AnnotationList& annotations, TransferList& transfers, ScheduleList& schedules,
                     IPrompt& prompt, ILogWriter& log) {
    CAnnotationStore(folders.annDir, prompt, log).LoadAnnotations(annotations);
    CTransferStore(folders.trxDir, prompt, log)
        .LoadTransfers(transfers, [&annotations](const std::string& name) {
            return FindByName(annotations, name) != nullptr;
        });
    CScheduleStore(folders.schDir, prompt, log)
        .LoadSchedules(schedules, currentSchedule, [&transfers](const std::string& name) {
            return FindByName(transfers, name);
        });
}
