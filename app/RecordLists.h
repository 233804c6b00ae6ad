#pragma once
// The stored records as start-up loads them, shared by the program and tessivo-cli.
#include <string>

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
// currentSchedule.
void LoadRecordLists(const RecordFolders& folders, const std::string& currentSchedule,
                     AnnotationList& annotations, TransferList& transfers, ScheduleList& schedules,
                     IPrompt& prompt, ILogWriter& log);
