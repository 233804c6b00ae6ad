#include "ftp/FtpReply.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Hex(const std::string& bytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

std::string Base64(const std::string& bytes) {
    static const char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        unsigned value = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) {
            value |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        }
        if (i + 2 < bytes.size()) {
            value |= static_cast<unsigned char>(bytes[i + 2]);
        }
        // The last group's padding is left out: a server may leave it out too.
        const std::size_t digits = std::min<std::size_t>(4, bytes.size() - i + 1);
        for (std::size_t d = 0; d < digits; ++d) {
            out += kDigits[(value >> (18 - 6 * d)) & 63];
        }
    }
    return out;
}

// Marks every stretch of text that is a piece of form of at least minimum bytes, letter case
// ignored: the longest common suffixes, one row at a time.
void MarkPieces(std::string_view text, const std::string& form, std::size_t minimum,
                std::vector<bool>& marked) {
    if (form.empty()) {
        return;
    }
    std::vector<std::size_t> run(form.size() + 1, 0), next(form.size() + 1, 0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        for (std::size_t j = 0; j < form.size(); ++j) {
            next[j + 1] = Lower(text[i]) == Lower(form[j]) ? run[j] + 1 : 0;
            // A piece that has just grown long enough is marked whole; one that grows on has
            // its earlier bytes marked already.
            if (next[j + 1] == minimum) {
                std::fill(marked.begin() + static_cast<std::ptrdiff_t>(i + 1 - minimum),
                          marked.begin() + static_cast<std::ptrdiff_t>(i + 1), true);
            } else if (next[j + 1] > minimum) {
                marked[i] = true;
            }
        }
        std::swap(run, next);
    }
}
}  // namespace

std::string MaskPasswordForms(std::string_view text, const std::string& password) {
    if (password.empty() || text.empty()) {
        return std::string(text);
    }
    std::vector<bool> marked(text.size(), false);
    // Four bytes of the password as it was typed give it away; the encoded forms need longer
    // pieces, or any hex-looking word of a reply would be masked.
    MarkPieces(text, password, std::min<std::size_t>(password.size(), 4), marked);
    const std::string hex = Hex(password);
    MarkPieces(text, hex, std::min<std::size_t>(hex.size(), 8), marked);
    const std::string base64 = Base64(password);
    MarkPieces(text, base64, std::min<std::size_t>(base64.size(), 8), marked);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!marked[i]) {
            out += text[i];
        } else if (i == 0 || !marked[i - 1]) {
            out += "***";
        }
    }
    return out;
}

FtpReplyLine ParseFtpReplyLine(std::string_view line, const std::string& password) {
    // Masked before it is cut short, so that no piece of the password is left at the cut; what
    // lies beyond the longest form after the kept part cannot reach it.
    const std::size_t looked = kMaxReplyText + 2 * password.size() + 8;
    std::string_view head = line.substr(0, std::min(line.size(), looked));
    while (!head.empty() && (head.back() == '\n' || head.back() == '\r')) {
        head.remove_suffix(1);
    }
    FtpReplyLine reply;
    reply.strText = MaskPasswordForms(head, password);
    reply.strText.resize(std::min(reply.strText.size(), kMaxReplyText));
    const auto digit = [&head](std::size_t i) { return head[i] >= '0' && head[i] <= '9'; };
    if (head.size() >= 4 && head[3] == ' ' && digit(0) && digit(1) && digit(2) && head[0] >= '1' &&
        head[0] <= '5') {
        reply.nCode = (head[0] - '0') * 100 + (head[1] - '0') * 10 + (head[2] - '0');
    }
    return reply;
}
