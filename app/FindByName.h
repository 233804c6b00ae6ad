#pragma once
// The record lookup behind FindTransfer, FindAnnotation and FindSchedule: the first record, from
// the head of the list, whose name is the same as the given one (config/RecordName.h: letter case
// ignored for ASCII letters).
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "config/RecordName.h"

template <class Record>
Record* FindByName(const std::vector<std::unique_ptr<Record>>& list, const std::string& name) {
    for (const auto& record : list) {
        if (record && SameRecordName(record->GetName(), name)) {
            return record.get();
        }
    }
    return nullptr;
}

// The same lookup for many names over a list that does not change meanwhile, as loading makes
// (every transfer looks up its annotation, every schedule its transfer): one pass to build, then
// each name in constant time instead of a walk of the list.
template <class Record>
class CNameIndex {
public:
    explicit CNameIndex(const std::vector<std::unique_ptr<Record>>& list) {
        m_byKey.reserve(list.size());
        for (const auto& record : list) {
            if (record) {
                // The first record of a name stays, as for FindByName.
                m_byKey.emplace(RecordNameKey(record->GetName()), record.get());
            }
        }
    }

    Record* Find(const std::string& name) const {
        const auto it = m_byKey.find(RecordNameKey(name));
        return it == m_byKey.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<std::string, Record*> m_byKey;
};
