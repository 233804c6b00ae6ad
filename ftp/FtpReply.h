#pragma once
// One line the server sent, made fit to keep: the password in any form a server might echo it
// (as sent, in another letter case, cut short, in hex or base64) masked, the line end gone, and
// the reply code taken from the last line of a reply.
//
// Bounds: a line of any length costs O(kMaxReplyText + password forms) time and memory, because
// only that much of its start is looked at; nothing else is kept from it.
#include <string>
#include <string_view>

struct FtpReplyLine {
    std::string strText;  // at most kMaxReplyText bytes, masked
    long nCode = 0;       // 100 to 599 on the last line of a reply ("257 ..."), 0 otherwise
};

inline constexpr std::size_t kMaxReplyText = 300;

// Every stretch of text that matches a long enough piece of a form of the password, letter case
// ignored, becomes "***".
std::string MaskPasswordForms(std::string_view text, const std::string& password);

FtpReplyLine ParseFtpReplyLine(std::string_view line, const std::string& password);
