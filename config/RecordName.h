#pragma once
// How record names compare. A name is the bytes its file holds: 8-bit text in no fixed encoding
// (older files are Latin-1, this platform writes UTF-8). Letter case is ignored for the ASCII
// letters only; every other byte must be equal. Folding beyond ASCII would mean guessing the
// encoding, and a wrong guess makes two different names one, so that one record's file replaces
// the other's.
#include <string>
#include <string_view>

// The same record name: equal bytes once ASCII capitals are made small.
bool SameRecordName(std::string_view a, std::string_view b);

// The order of the folder listings: by the names with ASCII capitals made small, byte by byte
// as unsigned values; names that differ only in letter case keep a fixed order.
bool RecordNameLess(std::string_view a, std::string_view b);

// The name with ASCII capitals made small: equal for exactly the names SameRecordName takes for
// one, so it can key a lookup table.
std::string RecordNameKey(std::string_view name);
