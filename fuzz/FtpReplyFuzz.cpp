// The FTP reply lines we take apart ourselves under libFuzzer: the first byte gives the length
// of a password that follows, the rest is a line as the server sent it. What is kept stays
// within its bound, and the password as sent is never in it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ftp/FtpReply.h"

namespace {
std::string Lowered(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t length = std::min<std::size_t>(data[0] % 64, size - 1);
    const std::string password(reinterpret_cast<const char*>(data + 1), length);
    const std::string line(reinterpret_cast<const char*>(data + 1 + length), size - 1 - length);
    const FtpReplyLine reply = ParseFtpReplyLine(line, password);
    if (reply.strText.size() > kMaxReplyText) {
        std::abort();
    }
    if (reply.nCode != 0 && (reply.nCode < 100 || reply.nCode > 599)) {
        std::abort();
    }
    // "***" itself could spell a password made of stars; any other one must be gone.
    if (!password.empty() && password.find('*') == std::string::npos &&
        Lowered(reply.strText).find(Lowered(password)) != std::string::npos) {
        std::abort();
    }
    return 0;
}
