#include "config/NameList.h"

#include <algorithm>

#include "config/RecordFolder.h"

namespace {
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Folded(const std::string& name) {
    std::string folded = name;
    for (char& c : folded) {
        c = Lower(c);
    }
    return folded;
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
    const int order = Folded(a).compare(Folded(b));
    return order != 0 ? order < 0 : a < b;
}
}  // namespace

void SortNamesIgnoringCase(std::vector<std::string>& names) {
    std::sort(names.begin(), names.end(), LessIgnoringCase);
}

int FindNameIgnoringCase(const std::vector<std::string>& names, const std::string& name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (EqualIgnoringCase(names[i], name)) {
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
        if (names[i].size() >= text.size() &&
            EqualIgnoringCase(names[i].substr(0, text.size()), text)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string CheckNameAsFileName(const std::string& name, const std::string& kind,
                                std::size_t maxBytes) {
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return "The " + kind + " name cannot hold a control character such as a line break.";
        }
    }
    if (!name.empty() && (name.front() == ' ' || name.back() == ' ')) {
        return "The " + kind + " name cannot begin or end with a space.";
    }
    if (name.size() > maxBytes) {
        return "The " + kind + " name is too long: it may hold at most " +
               std::to_string(maxBytes) + " bytes.";
    }
    return {};
}
