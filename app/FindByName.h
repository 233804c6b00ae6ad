#pragma once
// The record lookup behind FindTransfer, FindAnnotation and FindSchedule: the first record, from
// the head of the list, whose name equals the given one with letter case ignored.
#include <QString>
#include <memory>
#include <string>
#include <vector>

inline bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    // Names are UTF-8; compare as text so that letters beyond ASCII match in either case.
    return QString::compare(QString::fromStdString(a), QString::fromStdString(b),
                            Qt::CaseInsensitive) == 0;
}

template <class Record>
Record* FindByName(const std::vector<std::unique_ptr<Record>>& list, const std::string& name) {
    for (const auto& record : list) {
        if (record && SameNameIgnoringCase(record->GetName(), name)) {
            return record.get();
        }
    }
    return nullptr;
}
