#pragma once
// Text that came from outside (a record name, a file name, a server's reply) made safe to print
// on a terminal or in a one-line log entry: control bytes cannot start a new line or steer the
// terminal, yet every byte can still be told from the output.
#include <string>
#include <string_view>

// Control bytes (0x00-0x1F, 0x7F, and the C1 controls 0x80-0x9F whether raw or UTF-8 encoded)
// become \xNN and a backslash becomes \\; everything else, UTF-8 or not, is kept as it is.
std::string VisibleText(std::string_view text);
