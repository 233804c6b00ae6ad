#pragma once
// One line the server sent, made fit to keep: the password in any form a server might echo it
// (as sent, in another letter case, cut short, in hex or base64) masked, the line end gone, and
// the reply code taken from the last line of a reply.
//
// Bounds: only the first kMaxReplyText bytes of a line and as many again as the password's forms
// are long are looked at, whatever the line's length: memory in proportion to that, time to that
// times the length of the password's forms. Nothing else is kept from the line.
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
