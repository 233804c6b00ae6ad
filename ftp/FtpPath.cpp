#include "ftp/FtpPath.h"

std::string EncodeFtpPath(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string url;
    for (unsigned char c : path) {
        // ASCII letters and digits by value, whatever the locale.
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~' || c == '/';
        if (unreserved) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

std::string NormalizeFtpPath(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c != '/' || out.empty() || out.back() != '/') {
            out += c;
        }
    }
    if (out.size() > 1 && out.back() == '/') {
        out.pop_back();
    }
    return out;
}

std::string JoinFtpPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) {
        return NormalizeFtpPath(name);
    }
    return NormalizeFtpPath(dir + "/" + name);
}

FolderAndName SplitFtpPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {"", path};
    }
    return {path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1)};
}

std::string ResolveFtpPath(const std::string& loginDir, const std::string& dir) {
    return !dir.empty() && dir.front() == '/' ? NormalizeFtpPath(dir) : JoinFtpPath(loginDir, dir);
}

std::string SshQuotedPath(const std::string& path) {
    std::string out = "\"";
    for (char c : path) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

std::string FtpUrlOf(const std::string& baseUrl, bool ssh, const std::string& path, bool folder) {
    std::string url = baseUrl;
    // Appended piece by piece: GCC 12 at -O3 takes "literal" + string for an overlapping copy.
    if (ssh) {
        // SSH paths in the address are absolute; "/~/" starts from the login folder.
        if (path.empty() || path.front() != '/') {
            url += "/~/";
        }
    } else {
        // curl takes "//x" as the absolute "/x" and "/x" as x under the login folder.
        url += '/';
    }
    url += EncodeFtpPath(path);
    if (folder && url.back() != '/') {
        url += '/';
    }
    return url;
}
