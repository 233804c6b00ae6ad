#pragma once
// The name lists of the record dialogs: sorted like a sorted combo box, searched like one.
#include <string>
#include <vector>

#include "framework/Prompt.h"

// Sorted by name, letter case ignored; names equal but for case keep a fixed order.
void SortNamesIgnoringCase(std::vector<std::string>& names);

// The position of the name in the list, letter case ignored; -1 when it is not there.
int FindNameIgnoringCase(const std::vector<std::string>& names, const std::string& name);

// The first entry that begins with the text, letter case ignored; -1 when none does or the text
// is empty (an empty text would pick whatever comes first).
int FindPrefixIgnoringCase(const std::vector<std::string>& names, const std::string& text);

// The entry a stored name selects: the one of that name, else the first it begins; -1 for none.
int FindListedName(const std::vector<std::string>& names, const std::string& text);

// What a dialog says when a running send keeps it from changing the records.
inline constexpr char kWaitForSend[] =
    "Please wait until Tessivo stops sending images or stop continuous send and try again.";

// Before a dialog deletes a record of that kind ("transfer"): the question; true only when the
// user answered Yes.
bool ConfirmRecordDelete(IPrompt& prompt, const std::string& kind, const std::string& name);

// The checks a record name needs beyond its kind's rules to make one file: no control bytes
// (a NUL ends the name, a line break forges log lines), no space at either end (a name that
// looks like another), and at most maxBytes bytes. The message, or empty; kind: "transfer".
std::string CheckNameAsFileName(const std::string& name, const std::string& kind,
                                std::size_t maxBytes);
