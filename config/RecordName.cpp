/*
 * Equality, ordering and lookup keys share one folding helper, so they agree on which names count
 * as the same.
 */
#include "config/RecordName.h"

#include <algorithm>

namespace {
unsigned char Small(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}
}  // namespace

bool SameRecordName(std::string_view a, std::string_view b) {
    // The size test goes first because this form of std::equal reads b as far as a reaches.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Small(x) == Small(y); });
}

bool RecordNameLess(std::string_view a, std::string_view b) {
    const auto ignoringCase = [](char x, char y) { return Small(x) < Small(y); };
    const auto byValue = [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    };
    // "Cam" and "cam" fold alike, so raw bytes decide: 'C' is 67, 'c' is 99, and "Cam" comes
    // first.
    return SameRecordName(a, b)
               ? std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), byValue)
               : std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), ignoringCase);
}

std::string RecordNameKey(std::string_view name) {
    std::string key(name);
    for (char& c : key) {
        c = static_cast<char>(Small(c));
    }
    return key;
}
