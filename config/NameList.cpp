/*
 * Sorts and searches name lists without regard to letter case, and holds the checks a dialog makes
 * before a name becomes a file or a record is deleted. The searches scan from the front and do not
 * need a sorted list, but its order decides which of several matches wins.
 */
#include "config/NameList.h"

#include <algorithm>

#include "config/RecordName.h"

void SortNamesIgnoringCase(std::vector<std::string>& names) {
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return RecordNameLess(a, b); });
}

int FindNameIgnoringCase(const std::vector<std::string>& names, const std::string& name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (SameRecordName(names[i], name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int FindPrefixIgnoringCase(const std::vector<std::string>& names, const std::string& text) {
    if (text.empty()) {
        return -1;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The text is compared with an equally long start of the entry: "lab" finds "Lab 2" but
        // not "Old lab".
        if (names[i].size() >= text.size() &&
            SameRecordName(names[i].substr(0, text.size()), text)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int FindListedName(const std::vector<std::string>& names, const std::string& text) {
    // The whole list is searched for the full name first, so "lab" selects "Lab" even when "Lab 2"
    // stands before it.
    const int exact = FindNameIgnoringCase(names, text);
    return exact >= 0 ? exact : FindPrefixIgnoringCase(names, text);
}

std::string CheckNameAsFileName(const std::string& name, const std::string& kind,
                                std::size_t maxBytes) {
    for (char c : name) {
        // Without the cast, bytes of 0x80 and up would be negative where char is signed, and names
        // with non-ASCII letters would be refused.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return "The " + kind + " name cannot hold a control character such as a line break.";
        }
    }
    // front() and back() need at least one character; an empty name passes this check.
    if (!name.empty() && (name.front() == ' ' || name.back() == ' ')) {
        return "The " + kind + " name cannot begin or end with a space.";
    }
    if (name.size() > maxBytes) {
        return "The " + kind + " name is too long: it may hold at most " +
               std::to_string(maxBytes) + " bytes.";
    }
    return {};
}

bool ConfirmRecordDelete(IPrompt& prompt, const std::string& kind, const std::string& name) {
    return prompt.Message("Delete the " + kind + " configuration named '" + name + "'?",
                          MsgButtons::YesNo) == MsgResult::Yes;
}
