/*
 * Each finished list is indexed by name, and the index is lent to the next store as a lookup, so a
 * stage must be complete before the one that refers to it starts.
 */
#include "app/RecordLists.h"

#include "app/FindByName.h"

void LoadRecordLists(const RecordFolders& folders, const std::string& currentSchedule,
                     AnnotationList& annotations, TransferList& transfers, ScheduleList& schedules,
                     IPrompt& prompt, ILogWriter& log, std::vector<std::string>* pendingWrites) {
    CAnnotationStore(folders.annDir, prompt, log).LoadAnnotations(annotations);
    const CNameIndex<CAnnotation> annotationIndex(annotations);
    CTransferStore(folders.trxDir, prompt, log)
        .LoadTransfers(transfers, [&annotationIndex](const std::string& name) {
            return annotationIndex.Find(name) != nullptr;
        });
    // Built after LoadTransfers returns, since schedules receive the transfer itself and not just
    // a yes or no.
    const CNameIndex<CTransfer> transferIndex(transfers);
    CScheduleStore(folders.schDir, prompt, log)
        .LoadSchedules(
            schedules, currentSchedule,
            [&transferIndex](const std::string& name) { return transferIndex.Find(name); },
            pendingWrites);
}
