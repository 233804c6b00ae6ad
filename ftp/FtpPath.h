#pragma once
// Remote paths and the addresses curl is given for them. A path is the server's own name for a
// file or folder, taken as bytes; only the address form encodes it.
#include <string>

// Every byte but the unreserved characters and '/' percent-encoded, so that spaces, '%', '#',
// '?', quotes and UTF-8 reach the server as they were typed.
std::string EncodeFtpPath(const std::string& path);

// One slash between parts, none at the end (except for the root itself).
std::string NormalizeFtpPath(const std::string& path);

// name under dir; dir empty: name alone.
std::string JoinFtpPath(const std::string& dir, const std::string& name);

// A file's folder ("/" for one in the root, empty for a bare name) and its bare name.
struct FolderAndName {
    std::string strFolder;
    std::string strName;
};
FolderAndName SplitFtpPath(const std::string& path);

// An absolute folder as it is, a relative one under the login folder.
std::string ResolveFtpPath(const std::string& loginDir, const std::string& dir);

// An argument of an SSH quote command: quoted, so that spaces and quotes stay in the name.
std::string SshQuotedPath(const std::string& path);

// The address of a path on the server at baseUrl ("ftp://host:21"); a folder's ends in '/'.
std::string FtpUrlOf(const std::string& baseUrl, bool ssh, const std::string& path, bool folder);
