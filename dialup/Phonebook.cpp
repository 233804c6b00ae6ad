/*
 * Turns a folder of pppd peer files into a phonebook and gets the user name and phone number out
 * of them. HasEntry is the gate: GetEntries lists just what it accepts, and GetDialParams asks it
 * before reading a file. From there the text goes through SplitWords to LastOption, and the
 * connect command found is split a second time to find chat's number, if need be in chat's own
 * script file. Nothing is cached, so a call sees the folder as it is at that moment.
 */
#include "dialup/Phonebook.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

namespace {
// Peer and chat files are a few lines; anything much larger is not one.
constexpr std::streamsize kMaxFileSize = 64 * 1024;
constexpr std::size_t kMaxEntryName = 256;

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Reads at most 64 KiB; a larger file is cut there without an error. A shorter file sets the
// stream's fail and end bits, so only bad() is tested, and gcount() gives the real length.
std::optional<std::string> ReadSmallFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string text(kMaxFileSize, '\0');
    in.read(text.data(), kMaxFileSize);
    if (in.bad()) {
        return std::nullopt;
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

// Words as pppd's option files and chat scripts write them: separated by white space, quoted
// with " or ', a backslash taking the next character as it is, "#" at the start of a word
// commenting out the rest of the line.
std::vector<std::string> SplitWords(const std::string& text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        while (i < n && std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
        }
        if (i >= n) {
            break;
        }
        if (text[i] == '#') {
            while (i < n && text[i] != '\n') {
                ++i;
            }
            continue;
        }
        // Quotes may open and close inside a word and are dropped, while the other kind of quote
        // within them stays: connect "chat -T '555 12'" gives the words connect and chat -T '555
        // 12', whose inner quotes serve the second split. A quote left open runs to the end of the
        // text.
        std::string word;
        char quote = 0;
        while (i < n) {
            const char c = text[i];
            if (quote == 0 && std::isspace(static_cast<unsigned char>(c))) {
                break;
            }
            ++i;
            if (c == quote) {
                quote = 0;
            } else if (quote == 0 && (c == '"' || c == '\'')) {
                quote = c;
            } else if (c == '\\' && i < n) {
                // Kept with its backslash: chat gives \T and friends their meaning.
                word += c;
                word += text[i++];
            } else {
                word += c;
            }
        }
        words.push_back(word);
    }
    return words;
}

// The value of the last occurrence of a peer option (later options override earlier ones).
std::optional<std::string> LastOption(const std::vector<std::string>& words,
                                      const std::string& option) {
    std::optional<std::string> value;
    // Stops one short of the end: an option that is the last word has no value and is not counted.
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        if (words[i] == option) {
            value = words[i + 1];
        }
    }
    return value;
}

bool StartsWithDial(const std::string& word) {
    return word.size() >= 3 && std::toupper(static_cast<unsigned char>(word[0])) == 'A' &&
           std::toupper(static_cast<unsigned char>(word[1])) == 'T' &&
           std::toupper(static_cast<unsigned char>(word[2])) == 'D';
}

// The number of the first dial command (ATD, ATDT, ATDP) among chat words; chat's \T stands
// for the number given with -T.
std::string DialledNumber(const std::vector<std::string>& words, const std::string& dashT) {
    for (const std::string& word : words) {
        if (!StartsWithDial(word)) {
            continue;
        }
        // ATDT5551234 leaves T5551234 and then 5551234. ATD\T with -T 5551234 leaves \T, which the
        // replacement below turns into 5551234.
        std::string number = word.substr(3);
        if (!number.empty() &&
            (number[0] == 'T' || number[0] == 't' || number[0] == 'P' || number[0] == 'p')) {
            number.erase(0, 1);
        }
        const std::size_t t = number.find("\\T");
        if (t != std::string::npos) {
            number.replace(t, 2, dashT);
        }
        return number;
    }
    return {};
}

// The number from a connect command running chat: its -T argument, or the dial command of the
// script given on the command line or in the -f file.
std::string NumberFromConnect(const std::string& connect) {
    const std::vector<std::string> words = SplitWords(connect);
    std::string dashT;
    std::string chatFile;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "-T" && i + 1 < words.size()) {
            dashT = words[++i];
        } else if (words[i].rfind("-T", 0) == 0 && words[i].size() > 2) {
            dashT = words[i].substr(2);
        } else if (words[i] == "-f" && i + 1 < words.size()) {
            chatFile = words[++i];
        }
    }
    // A dial command on the command line wins, then one in the -f script, then the bare -T
    // argument. The script is read only under an absolute path; with a relative one the -T
    // argument is what remains.
    std::string number = DialledNumber(words, dashT);
    if (number.empty() && !chatFile.empty() && chatFile[0] == '/') {
        if (const auto script = ReadSmallFile(chatFile)) {
            number = DialledNumber(SplitWords(*script), dashT);
        }
    }
    return number.empty() ? dashT : number;
}

// stat follows links, so a symbolic link to a regular file is an entry too.
bool IsPlainFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Letter case decides only between names that are otherwise equal: isp and ISP are the same when
// folded, and then byte order puts ISP first. Without that tie-break their order would depend on
// the order in which readdir gave them.
bool LessByName(const std::string& a, const std::string& b) {
    const auto fold = [](unsigned char c) { return std::tolower(c); };
    const bool less = std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [&](unsigned char x, unsigned char y) { return fold(x) < fold(y); });
    const bool greater = std::lexicographical_compare(
        b.begin(), b.end(), a.begin(), a.end(),
        [&](unsigned char x, unsigned char y) { return fold(x) < fold(y); });
    return less || (!greater && a < b);
}
}  // namespace

bool CPhonebook::IsValidEntryName(const std::string& name) {
    if (name.empty() || name.size() > kMaxEntryName || name[0] == '-' || name[0] == '.') {
        return false;
    }
    // Taken as unsigned char, the bytes of UTF-8 letters are 0x80 and up and pass. Where char is
    // signed they would be negative and fail the test against 0x20.
    return std::none_of(name.begin(), name.end(),
                        [](unsigned char c) { return c == '/' || c < 0x20 || c == 0x7f; });
}

bool CPhonebook::IsBackupName(const std::string& name) {
    static const std::array<const char*, 15> kTails = {
        "~",         ".bak",      ".old",      ".orig",     ".rej",
        ".swp",      ".tmp",      ".dpkg-old", ".dpkg-new", ".dpkg-dist",
        ".dpkg-bak", ".dpkg-tmp", ".ucf-old",  ".ucf-new",  ".ucf-dist",
    };
    if (name.size() > 1 && name.front() == '#' && name.back() == '#') {
        return true;  // an editor's autosave
    }
    return std::any_of(kTails.begin(), kTails.end(),
                       [&](const char* tail) { return EndsWith(name, tail); });
}

bool CPhonebook::GetEntries(std::vector<std::string>& names) const {
    names.clear();
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(m_strPeersDir.c_str()), ::closedir);
    if (!dir) {
        return false;
    }
    while (const dirent* e = ::readdir(dir.get())) {
        const std::string name = e->d_name;
        if (HasEntry(name)) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end(), LessByName);
    return true;
}

// The name is tested first, so that one with a slash does not reach the path and cannot lead out
// of the peers folder.
bool CPhonebook::HasEntry(const std::string& entry) const {
    return IsValidEntryName(entry) && !IsBackupName(entry) &&
           IsPlainFile(m_strPeersDir + "/" + entry);
}

// On failure params keeps what it held. On success it is reset first, so a user name or number
// that the peer file does not give comes out empty and is not left over from an earlier entry.
bool CPhonebook::GetDialParams(const std::string& entry, CDialParams& params) const {
    if (!HasEntry(entry)) {
        return false;
    }
    const auto peer = ReadSmallFile(m_strPeersDir + "/" + entry);
    if (!peer) {
        return false;
    }
    const std::vector<std::string> words = SplitWords(*peer);
    params = CDialParams{};
    params.m_strEntryName = entry;
    params.m_strUserName = LastOption(words, "user").value_or("");
    if (const auto connect = LastOption(words, "connect")) {
        params.m_strPhoneNumber = NumberFromConnect(*connect);
    }
    return true;
}
