#pragma once
// The stored records as start-up loads them, shared by the program and tessivo-cli.
#include <string>
#include <vector>

#include "annotation/AnnotationStore.h"
#include "config/ScheduleStore.h"
#include "config/TransferStore.h"

class ILogWriter;
class IPrompt;

struct RecordFolders {
    std::string annDir;
    std::string trxDir;
    std::string schDir;
};

// Annotations first, since a transfer whose annotation is missing falls back to "None"; then
// transfers; then schedules, which find their transfers and take the active mark from
// currentSchedule. Loading writes back what it mends in a record's file; with pendingWrites
// given it writes nothing and adds there the paths of the files it would have written.
void LoadRecordLists(const RecordFolders& folders, const std::string& currentSchedule,
                     AnnotationList& annotations, TransferList& transfers, ScheduleList& schedules,
                     IPrompt& prompt, ILogWriter& log,
                     std::vector<std::string>* pendingWrites = nullptr);
