/*
 * Runs one login to an FTP, FTPS or SFTP server through a single curl easy handle driven by a
 * multi handle, whose connection cache keeps the login alive between requests. An operation goes
 * through Usable, Prepare, Start and Finish, which pumps curl until the request ends; Describe
 * then words a failure. An upload differs: OpenFile returns while its request is still running,
 * and other operations are refused until the file is no longer open. curl's callbacks record
 * commands and replies in the connection during the pump, and the judgements made afterwards rest
 * on that record, which Start clears.
 */
#include "ftp/FtpConnection.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "ftp/FtpFile.h"
#include "ftp/FtpPath.h"
#include "ftp/FtpReply.h"
#include "ftp/SshHostKeys.h"

namespace {
// Frees the list on each way out of RunQuotes, including the one where memory runs out halfway.
// curl does not copy a quote list, so this must live until the request has finished and the
// options are cleared.
struct QuoteList {
    curl_slist* list = nullptr;
    ~QuoteList() { curl_slist_free_all(list); }
};

// The numeric address at the other end of a socket; empty when it has none.
std::string PeerAddress(curl_socket_t socket) {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (getpeername(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        return {};
    }
    char text[INET6_ADDRSTRLEN] = {};
    // For a family other than IPv4 this is only a pointer to some bytes of the storage; the family
    // check below comes before it is read.
    const void* bytes =
        address.ss_family == AF_INET
            ? static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(&address)->sin_addr)
            : static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(&address)->sin6_addr);
    if ((address.ss_family != AF_INET && address.ss_family != AF_INET6) ||
        inet_ntop(address.ss_family, bytes, text, sizeof text) == nullptr) {
        return {};
    }
    return text;
}

// An IPv4 address may come back IPv4-mapped on an IPv6 socket, a link-local one with its zone.
bool SameAddress(std::string a, std::string b) {
    for (std::string* text : {&a, &b}) {
        text->erase(std::min(text->find('%'), text->size()));
        if (text->rfind("::ffff:", 0) == 0 && text->find('.') != std::string::npos) {
            text->erase(0, 7);
        }
    }
    return a == b;
}
}  // namespace

// curl calls these with the connection as its data pointer.
struct FtpCurlCallbacks {
    // curl hands over each line of the control connection here, sent or received. This is not
    // logging: the last command, the last reply, the greeting and the answers to quoted commands
    // are all learned in this function, so it must stay installed with CURLOPT_VERBOSE on.
    static int OnDebug(CURL*, curl_infotype type, char* data, size_t size, void* self) {
        auto* connection = static_cast<CFtpConnection*>(self);
        if (type == CURLINFO_HEADER_OUT) {
            // Only the command word is looked at: the line of PASS holds the password.
            const std::string_view line(data, size);
            // "STOR a.png" gives "STOR". A line without a space or line end gives npos, which the
            // limit of 8 turns into a short piece.
            std::string verb(line.substr(0, std::min<size_t>(line.find_first_of(" \r\n"), 8)));
            for (char& c : verb) {
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
            connection->m_lastCommand =
                verb == "USER"                                       ? FtpCommand::User
                : verb == "PASS"                                     ? FtpCommand::Pass
                : verb == "STOR" || verb == "APPE" || verb == "STOU" ? FtpCommand::Store
                : verb == "NLST" || verb == "LIST" || verb == "MLSD" ? FtpCommand::List
                                                                     : FtpCommand::Other;
            // Around the data connection of active mode curl notes a harmless failure and then
            // keeps no later message, so from here on its message may say nothing about the
            // request.
            if (verb == "EPRT" || verb == "PORT") {
                connection->m_bErrorStale = true;
            }
            // The number of answers collected so far is the index of the command due next. With
            // RNFR and RNTO expected and one answer in, only an RNTO arms the flag; commands curl
            // sends on its own account, such as CWD, leave it off, so their replies are not
            // counted.
            const std::size_t next = connection->m_quoteReplies.size();
            connection->m_bAwaitQuoteReply =
                next < connection->m_quoteVerbs.size() && verb == connection->m_quoteVerbs[next];
        } else if (type == CURLINFO_HEADER_IN) {
            const FtpReplyLine reply =
                ParseFtpReplyLine(std::string_view(data, size), connection->m_strPassword);
            const std::string& line = reply.strText;
            // Three leading digits make a line count as FTP. A "220-Welcome" is enough to set
            // m_bGreeted, although the reply goes on.
            const bool replyLine = line.size() >= 3 &&
                                   std::isdigit(static_cast<unsigned char>(line[0])) &&
                                   std::isdigit(static_cast<unsigned char>(line[1])) &&
                                   std::isdigit(static_cast<unsigned char>(line[2]));
            if (connection->m_bLoggingIn && !connection->m_bGreeted && !replyLine &&
                connection->m_strNotFtpLine.empty()) {
                connection->m_strNotFtpLine = line;  // "SSH-2.0-...", an HTTP answer
            }
            connection->m_bGreeted = connection->m_bGreeted || replyLine;
            connection->m_strLastReply = line;
            // Only the last line of a reply, "226 Done" or a bare "226", sets the code; "226-"
            // announces more lines.
            if (replyLine && (line.size() == 3 || line[3] == ' ')) {
                connection->m_nLastReply = std::atol(line.substr(0, 3).c_str());
                // A code below 200 after STOR, such as 150, is the server's go-ahead for the data.
                // A 550 leaves the flag unset.
                if (connection->m_lastCommand == FtpCommand::Store &&
                    connection->m_nLastReply < 200) {
                    connection->m_bStoreAccepted = true;
                }
            }
            // The flag drops after one answer, so a command adds at most one entry and the entries
            // stay in step with m_quoteVerbs.
            if (connection->m_bAwaitQuoteReply && reply.nCode != 0) {
                connection->m_quoteReplies.push_back({reply.nCode, line});
                connection->m_bAwaitQuoteReply = false;
            }
        }
        return 0;
    }

    // In active mode the server connects to us: a connection from any other address (another
    // user of this machine, a host that guessed the port) would be handed the image.
    static int OnSocket(void* self, curl_socket_t socket, curlsocktype purpose) {
        // curl also calls this for the connections it makes itself; only an accepted one comes
        // from outside.
        if (purpose != CURLSOCKTYPE_ACCEPT) {
            return CURL_SOCKOPT_OK;
        }
        auto* connection = static_cast<CFtpConnection*>(self);
        char* server = nullptr;
        curl_easy_getinfo(connection->m_pEasy, CURLINFO_PRIMARY_IP, &server);
        const std::string peer = PeerAddress(socket);
        if (server != nullptr && !peer.empty() && SameAddress(peer, server)) {
            return CURL_SOCKOPT_OK;
        }
        // Kept for Describe, since curl's own message does not tell which address was turned away.
        connection->m_strRefusal =
            "a data connection from " + (peer.empty() ? std::string("an unknown address") : peer) +
            " was refused: only the server " + (server != nullptr ? server : "") + " may connect";
        return CURL_SOCKOPT_ERROR;
    }

    // Installed only when fnAbort is set, so it can be called unchecked. A 1 makes curl end the
    // request with CURLE_ABORTED_BY_CALLBACK.
    static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<CFtpConnection*>(self)->m_settings.fnAbort() ? 1 : 0;
    }

    // The full size must be returned: curl takes any other number as a write error and fails the
    // request.
    static size_t OnListData(char*, size_t size, size_t count, void*) {
        return size * count;  // a folder listing only proves that the folder exists
    }

    static int OnSshKey(CURL*, const curl_khkey*, const curl_khkey* found, curl_khmatch match,
                        void* self) {
        auto* connection = static_cast<CFtpConnection*>(self);
        // curl gives a raw key together with its length; a length of 0 means the key is base64
        // text ending in a NUL.
        const std::string_view blob = found == nullptr ? std::string_view()
                                      : found->len > 0 ? std::string_view(found->key, found->len)
                                                       : std::string_view(found->key);
        // The answer is either FINE or REJECT, neither of which makes curl add the key to the
        // known-hosts file.
        return connection->m_pHostCheck->OnServerKey(blob, match == CURLKHMATCH_OK,
                                                     match == CURLKHMATCH_MISMATCH)
                   ? CURLKHSTAT_FINE
                   : CURLKHSTAT_REJECT;
    }

    // This takes the place of curl's own close, so it has to close the socket itself. When curl
    // drops the control connection during an upload, the server's last words may still be unread
    // in the socket, and they are lost once it is closed; so they are fetched first.
    static int OnCloseSocket(void* self, curl_socket_t socket) {
        auto* connection = static_cast<CFtpConnection*>(self);
        if (connection->m_bUploading && connection->IsControlSocket(socket)) {
            connection->ReadFinalReply(socket);
        }
        return ::close(socket);
    }
};

CFtpConnection::CFtpConnection(const CFtpAddress& address, const FtpSettings& settings)
    : m_address(address), m_settings(settings) {
    // Either handle may come back null. That is not reported here but by Login.
    m_pMulti = curl_multi_init();
    m_pEasy = curl_easy_init();
}

CFtpConnection::~CFtpConnection() {
    Close();
}

// May be called again, since each handle is set to null once freed, and Usable refuses any later
// operation because m_pEasy is null. The easy handle leaves the multi handle before either is
// cleaned up. Sockets closed on the way still come through OnCloseSocket, so the connection object
// must be alive; the destructor meets this by calling Close in its body.
void CFtpConnection::Close() {
    if (m_bAdded) {
        curl_multi_remove_handle(m_pMulti, m_pEasy);
        m_bAdded = false;
    }
    // The cached connection belongs to the multi handle; cleaning it up sends QUIT.
    if (m_pMulti != nullptr) {
        curl_multi_cleanup(m_pMulti);
        m_pMulti = nullptr;
    }
    if (m_pEasy != nullptr) {
        curl_easy_cleanup(m_pEasy);
        m_pEasy = nullptr;
    }
}

// Sets the options that hold for the whole login, then makes a first request that carries no file
// and so only connects and logs in. A failure is explained in a fixed order, from the most telling
// cause to the least: no FTP greeting, a refused host key, then whatever curl reports. The current
// folder starts as the login folder.
bool CFtpConnection::Login(const std::string& user, const std::string& password,
                           CInternetError& error) {
    if (m_pMulti == nullptr || m_pEasy == nullptr) {
        error.Set(kErrGeneral, "The FTP client could not be started (out of memory).");
        return false;
    }
    m_strPassword = password;
    CURL* h = m_pEasy;
    // Keeps curl from using signals, which would act on the whole process and not just the thread
    // that sends.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // curl may write up to CURL_ERROR_SIZE bytes here at any time during a request, so the buffer
    // is a member and not a local.
    static_assert(sizeof m_szError >= CURL_ERROR_SIZE);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, m_szError.data());
    // Credentials go as options, never into the address.
    curl_easy_setopt(h, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, password.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp,ftps,sftp");
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(m_settings.connectTimeout.count()));
    // This option takes whole seconds, so the milliseconds are rounded up: 1500 gives 2, and 200
    // gives 1 where plain division would give 0.
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                     static_cast<long>((m_settings.responseTimeout.count() + 999) / 1000));
    // Limits how long curl waits in active mode for the server to connect back.
    curl_easy_setopt(h, CURLOPT_ACCEPTTIMEOUT_MS,
                     static_cast<long>(m_settings.responseTimeout.count()));
    // Together these two end a transfer that stays below one byte per second for the stall time.
    // There is no limit on the total time, so a slow but moving upload may go on.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(m_settings.stallTimeout.count()));
    curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
    // One CWD takes curl to the full folder path, instead of one for each part of it, and the file
    // command then uses the bare name.
    curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    // Binary mode: text mode may rewrite bytes that look like line ends and so damage an image.
    curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(h, CURLOPT_CLOSESOCKETFUNCTION, &FtpCurlCallbacks::OnCloseSocket);
    curl_easy_setopt(h, CURLOPT_CLOSESOCKETDATA, this);
    if (!m_settings.strTrustedCaFile.empty()) {
        curl_easy_setopt(h, CURLOPT_CAINFO, m_settings.strTrustedCaFile.c_str());
    }
    switch (m_address.m_scheme) {
        case FtpScheme::Ftp:
            // The "-" lets curl choose this machine's address to announce. Since the server then
            // connects to us, this is the one scheme that needs OnSocket.
            curl_easy_setopt(h, CURLOPT_FTPPORT, "-");  // active mode
            curl_easy_setopt(h, CURLOPT_SOCKOPTFUNCTION, &FtpCurlCallbacks::OnSocket);
            curl_easy_setopt(h, CURLOPT_SOCKOPTDATA, this);
            break;
        case FtpScheme::FtpExplicitTls:
        case FtpScheme::FtpImplicitTls:
            // Passive: curl's TLS on an active-mode data connection does not work here.
            if (m_address.m_scheme == FtpScheme::FtpExplicitTls) {
                // ALL makes the request fail when the server will not encrypt; curl does not fall
                // back to sending the password in the clear.
                curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
            }
            // Servers in their stock settings refuse a data connection that does not resume
            // the login's TLS session. Under TLS 1.3 this curl resumes with tickets that arrive
            // after the handshake and are good for one use, so the second and later uploads of
            // a login are refused now and then; TLS 1.2 sessions resume every time.
            curl_easy_setopt(h, CURLOPT_SSLVERSION,
                             static_cast<long>(CURL_SSLVERSION_TLSv1_2) |
                                 static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_2));
            break;
        case FtpScheme::Sftp: {
            const char* home = std::getenv("HOME");
            const std::string sshDir = std::string(home != nullptr ? home : "") + "/.ssh";
            if (password.empty()) {
                // No password kept: the user's own key, or the agent's, as the ssh tool logs in.
                curl_easy_setopt(h, CURLOPT_SSH_AUTH_TYPES,
                                 static_cast<long>(CURLSSH_AUTH_PUBLICKEY | CURLSSH_AUTH_AGENT));
                for (const char* name : {"id_ed25519", "id_ecdsa", "id_rsa"}) {
                    const std::string key = sshDir + "/" + name;
                    // The first readable key in this order is the only file offered; curl copies
                    // the path, so the local string may go.
                    if (::access(key.c_str(), R_OK) == 0) {
                        curl_easy_setopt(h, CURLOPT_SSH_PRIVATE_KEYFILE, key.c_str());
                        // Empty: the public half is worked out from the private key.
                        curl_easy_setopt(h, CURLOPT_SSH_PUBLIC_KEYFILE, "");
                        break;
                    }
                }
            } else {
                curl_easy_setopt(h, CURLOPT_SSH_AUTH_TYPES,
                                 static_cast<long>(CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD));
            }
            const std::string knownHosts = m_settings.strKnownHostsFile.empty()
                                               ? sshDir + "/known_hosts"
                                               : m_settings.strKnownHostsFile;
            // Held by the connection because OnSshKey asks it during the request and the refusal
            // is read from it afterwards.
            m_pHostCheck =
                std::make_unique<CSshHostCheck>(knownHosts, m_address.m_strHost, m_address.m_nPort);
            curl_easy_setopt(h, CURLOPT_SSH_KNOWNHOSTS, m_pHostCheck->CurlFile().c_str());
            curl_easy_setopt(h, CURLOPT_SSH_KEYFUNCTION, &FtpCurlCallbacks::OnSshKey);
            curl_easy_setopt(h, CURLOPT_SSH_KEYDATA, this);
            break;
        }
    }
    // curl leaves the progress function alone unless NOPROGRESS is switched off. Without an
    // fnAbort there is nothing to ask, so neither is set.
    if (m_settings.fnAbort) {
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &FtpCurlCallbacks::OnProgress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    }
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &FtpCurlCallbacks::OnDebug);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);

    Prepare(UrlOf("", true), Request::Info, nullptr);
    // Arms CheckGreeting and the greeting part of OnDebug for this request only. SSH has no FTP
    // greeting to wait for. Start does not reset these four members, so they are set here before
    // it runs.
    m_bLoggingIn = m_address.m_scheme != FtpScheme::Sftp;
    m_bGreeted = false;
    m_strNotFtpLine.clear();
    m_bNoGreeting = false;
    Start();
    const int result = Finish();
    // Any time-out after the connection was made and before a word came: no greeting.
    curl_off_t connected = 0;
    // In microseconds from the start of the request, and 0 when no connection was made; such a
    // time-out is left to Describe.
    curl_easy_getinfo(h, CURLINFO_CONNECT_TIME_T, &connected);
    if (m_bLoggingIn && !m_bGreeted && result == CURLE_OPERATION_TIMEDOUT && connected > 0) {
        m_bNoGreeting = true;
    }
    m_bLoggingIn = false;
    if (!m_strNotFtpLine.empty() || m_bNoGreeting) {
        const std::string what = "Could not log in to " + m_address.Name() + ": ";
        if (m_bNoGreeting) {
            // Time since the start less the time taken to connect. If 10.8 s have passed and
            // connecting took 0.2 s, 10600 ms remain, which the rounding below reports as 11 s.
            const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - m_timeStarted -
                std::chrono::microseconds(connected));
            error.Set(kErrNotFtpServer,
                      what + "the server sent no FTP greeting within " +
                          std::to_string((waited.count() + 500) / 1000) +
                          " s of the connection (a port that expects TLS first wants ftps://)");
        } else {
            error.Set(
                kErrNotFtpServer,
                what + "the server did not greet as an FTP server; it said: " + m_strNotFtpLine +
                    (m_strNotFtpLine.rfind("SSH-", 0) == 0 ? " (an SSH server wants sftp://)" : ""),
                m_strNotFtpLine);
        }
        return false;
    }
    // Asked before Describe, so that a key problem gets its own code and wording. An empty text
    // means that the key was not the reason.
    const std::string hostKeyRefusal =
        m_pHostCheck && result != CURLE_OK
            ? m_pHostCheck->Refusal(result == CURLE_SSH || result == CURLE_FAILED_INIT)
            : std::string();
    if (!hostKeyRefusal.empty()) {
        error.Set(kErrHostKey, "Could not log in to " + m_address.Name() + ": " + hostKeyRefusal);
        return false;
    }
    if (result != CURLE_OK) {
        Describe(result, "Could not log in to " + m_address.Name(), error);
        return false;
    }
    // The text belongs to the curl handle, so a normalized copy is kept. An answer that is not an
    // absolute path leaves m_strLoginDir as it was.
    char* entry = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_FTP_ENTRY_PATH, &entry) == CURLE_OK && entry != nullptr &&
        entry[0] == '/') {
        m_strLoginDir = NormalizeFtpPath(entry);
    }
    m_strCurrentDir = m_strLoginDir;
    return true;
}

// The common gate of the operations that take a name. One easy handle serves all requests, so none
// may start while an upload occupies it. The messages use what, the kind of name, and do not
// repeat the name itself.
bool CFtpConnection::Usable(const std::string& what, const std::string& name,
                            CInternetError& error) const {
    if (m_pEasy == nullptr) {
        error.Set(kErrGeneral, "The FTP connection is closed.");
        return false;
    }
    if (m_bFileOpen) {
        error.Set(kErrGeneral, "A remote file is still open on this FTP connection.");
        return false;
    }
    if (HasLineBreakOrNul(name)) {
        error.Set(kErrGeneral, LineBreakRefusal(what));
        return false;
    }
    if (name.empty()) {
        error.Set(kErrGeneral, "The " + what + " is empty.");
        return false;
    }
    return true;
}

// Folder names are resolved with the login folder as the base, whatever the current folder is.
// File names are joined to the current folder instead.
std::string CFtpConnection::Resolve(const std::string& dir) const {
    return ResolveFtpPath(m_strLoginDir, dir);
}

std::string CFtpConnection::UrlOf(const std::string& path, bool folder) const {
    return FtpUrlOf(m_address.BaseUrl(), m_address.m_scheme == FtpScheme::Sftp, path, folder);
}

bool CFtpConnection::SetCurrentDirectory(const std::string& dir, CInternetError& error) {
    if (!Usable("folder name", dir, error)) {
        return false;
    }
    const std::string path = Resolve(dir);
    // FTP enters the folder; SSH has no current folder, so the folder is listed instead.
    Prepare(UrlOf(path, true),
            m_address.m_scheme == FtpScheme::Sftp ? Request::List : Request::Info, nullptr);
    Start();
    const int result = Finish();
    if (result != CURLE_OK) {
        Describe(result, "Could not change to the remote folder \"" + path + "\"", error);
        return false;
    }
    // Changed only after the server has accepted the folder, so a failed change leaves later
    // operations where they were.
    m_strCurrentDir = path;
    return true;
}

bool CFtpConnection::CreateDirectory(const std::string& dir, CInternetError& error) {
    if (!Usable("folder name", dir, error)) {
        return false;
    }
    const std::string path = Resolve(dir);
    return RunQuote(m_address.m_scheme == FtpScheme::Sftp ? "mkdir" : "MKD", path,
                    "Could not create the remote folder \"" + path + "\"", error);
}

bool CFtpConnection::Remove(const std::string& name, CInternetError& error) {
    if (!Usable("file name", name, error)) {
        return false;
    }
    const std::string path = JoinFtpPath(m_strCurrentDir, name);
    const std::string what = "Could not delete the remote file \"" + path + "\"";
    if (m_address.m_scheme == FtpScheme::Sftp) {
        return RunQuote("rm", path, what, error);
    }
    // The DELE names only the file and is sent after curl has entered its folder, the same way an
    // upload addresses it.
    const FolderAndName file = SplitFtpPath(path);
    return RunQuotes({{"DELE", {file.strName}}}, what, error, &file.strFolder);
}

// FTP renames with a pair of commands: RNFR must be answered with a 3xx such as 350 and RNTO with
// a 2xx such as 250. Within one folder bare names are used from inside it; across folders both
// paths are given in full. SFTP tries a direct rename first and moves an existing target out of
// the way only if that fails.
bool CFtpConnection::Rename(const std::string& from, const std::string& to, CInternetError& error) {
    if (!Usable("file name", from, error) || !Usable("file name", to, error)) {
        return false;
    }
    const std::string source = JoinFtpPath(m_strCurrentDir, from);
    const std::string target = JoinFtpPath(m_strCurrentDir, to);
    const std::string what =
        "Could not rename the remote file \"" + source + "\" to \"" + target + "\"";
    if (m_address.m_scheme != FtpScheme::Sftp) {
        const FolderAndName a = SplitFtpPath(source);
        const FolderAndName b = SplitFtpPath(target);
        if (a.strFolder != b.strFolder) {
            return RunQuotes({{"RNFR", {source}, 3}, {"RNTO", {target}, 2}}, what, error);
        }
        return RunQuotes({{"RNFR", {a.strName}, 3}, {"RNTO", {b.strName}, 2}}, what, error,
                         &a.strFolder);
    }
    if (RunQuotes({{"rename", {source, target}}}, what, error)) {
        return true;
    }
    // The common SSH file protocol renames only onto a free name. The old file steps aside
    // under a name of its own and comes back if the new one cannot take its place.
    const std::string aside = JoinFtpPath(m_strCurrentDir, from + ".old");
    // Failures of the helper steps go here, so they do not overwrite the refusal the caller is to
    // see. After a success by this route error still holds the first refusal, so callers must go
    // by the return value.
    CInternetError ignored;
    if (!RunQuotes({{"rename", {target, aside}}}, what, ignored)) {
        return false;  // the first refusal says why
    }
    if (!RunQuotes({{"rename", {source, target}}}, what, error)) {
        RunQuotes({{"rename", {aside, target}}}, what, ignored);
        return false;
    }
    // The rename has succeeded by now; a leftover old file does not turn it into a failure.
    RunQuotes({{"rm", {aside}}}, what, ignored);
    return true;
}

bool CFtpConnection::RunQuote(const std::string& verb, const std::string& path,
                              const std::string& what, CInternetError& error) {
    return RunQuotes({{verb, {path}}}, what, error);
}

// Sends the commands in one request and succeeds only if each is answered with its expected class.
// SSH commands carry no '*', so there a refusal fails the request itself and curl's result is
// enough. For FTP the answers gathered by OnDebug are compared one by one.
bool CFtpConnection::RunQuotes(const std::vector<QuoteCommand>& commands, const std::string& what,
                               CInternetError& error, const std::string* folder) {
    // A refused FTP command makes curl drop the connection, and the next request would log in
    // again; so curl is told to go on ('*') and the answers are judged here instead.
    const bool ssh = m_address.m_scheme == FtpScheme::Sftp;
    QuoteList quote;
    std::vector<std::string> verbs;
    for (const QuoteCommand& c : commands) {
        std::string command = ssh ? c.verb : "*" + c.verb;
        for (const std::string& path : c.paths) {
            command += " " + (ssh ? SshQuotedPath(path) : path);
        }
        // A failed append returns null and leaves the old list intact, so the result is checked
        // before it replaces the pointer that QuoteList frees.
        curl_slist* grown = curl_slist_append(quote.list, command.c_str());
        if (grown == nullptr) {
            error.Set(kErrGeneral, what + ": out of memory.");
            return false;
        }
        quote.list = grown;
        verbs.push_back(c.verb);
    }
    // In a folder of their own the commands follow curl's entering it (as an upload's STOR
    // does); otherwise they go before, in the current folder.
    Prepare(UrlOf(folder != nullptr ? *folder : m_strCurrentDir, true), Request::Info,
            folder != nullptr ? nullptr : quote.list);
    // curl runs a PREQUOTE list after it has changed to the folder and a QUOTE list before that.
    // Prepare sets only QUOTE, so this one is set here each time, to null when unused.
    curl_easy_setopt(m_pEasy, CURLOPT_PREQUOTE, folder != nullptr ? quote.list : nullptr);
    Start();
    if (!ssh) {
        // No command goes out before Finish pumps, so setting the verbs after Start is early
        // enough. They are cleared right afterwards, or a later request's commands could be
        // matched against them.
        m_quoteVerbs = verbs;
    }
    const int result = Finish();
    m_quoteVerbs.clear();
    // curl still holds the pointers, and the list is freed when this function returns.
    curl_easy_setopt(m_pEasy, CURLOPT_QUOTE, nullptr);
    curl_easy_setopt(m_pEasy, CURLOPT_PREQUOTE, nullptr);
    if (result != CURLE_OK) {
        Describe(result, what, error);
        return false;
    }
    if (ssh) {
        return true;
    }
    // The first mismatch is reported, as it is the cause: if RNFR gets 550, then 550 / 100 is 5
    // and not 3, and the answer to the RNTO that followed is not looked at.
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const QuoteReply reply = i < m_quoteReplies.size() ? m_quoteReplies[i] : QuoteReply{};
        if (reply.nCode / 100 != commands[i].nReplyClass) {
            error.Set(InternetCodeForCurl(CURLE_QUOTE_ERROR, FtpCommand::Other, reply.nCode),
                      what + ": the server said: " + reply.strLine);
            return false;
        }
    }
    return true;
}

// True only when the server reports a size of exactly 0. False covers a filled file, a missing
// one, a failed request and an unknown size (-1) alike, so it does not prove that there is
// content.
bool CFtpConnection::IsEmptyFile(const std::string& name) {
    CInternetError error;
    if (!Usable("file name", name, error)) {
        return false;
    }
    // Without a body curl asks the size (SIZE, or a stat over SSH).
    Prepare(UrlOf(JoinFtpPath(m_strCurrentDir, name), false), Request::Info, nullptr);
    Start();
    if (Finish() != CURLE_OK) {
        return false;
    }
    curl_off_t size = -1;
    return curl_easy_getinfo(m_pEasy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size) == CURLE_OK &&
           size == 0;
}

bool CFtpConnection::ListCurrentDirectory(CInternetError& error) {
    // An empty current folder is legal here, but Usable refuses empty names; the "/" only
    // satisfies that check.
    if (!Usable("folder name", m_strCurrentDir.empty() ? "/" : m_strCurrentDir, error)) {
        return false;
    }
    Prepare(UrlOf(m_strCurrentDir, true), Request::List, nullptr);
    Start();
    const int result = Finish();
    error = {};
    if (result == CURLE_OK) {
        return true;
    }
    // An upload-only account may not list: the server took the data connection's set-up and
    // refused only the listing, which says nothing against an upload.
    const bool listingRefused = m_lastCommand == FtpCommand::List && m_nLastReply >= 450 &&
                                m_nLastReply != 425 && m_nLastReply != 426;
    Describe(result,
             "Could not list the remote folder \"" + m_strCurrentDir +
                 "\" over a data connection, as an upload opens one",
             error);
    if (listingRefused) {
        // Success with a remark: the code is 0, and the description tells the caller that the data
        // connection remains unproven.
        error.m_nCode = 0;
        error.m_strDescription = "The server does not list the remote folder (" + m_strLastReply +
                                 "); its data connection was not tried.";
        return true;
    }
    return false;
}

// Starts an upload and pumps only until curl first asks for data, or the request ends. On success
// the request stays attached to the multi handle. curl keeps a bare pointer to the returned file
// for its reads, so the file must not go away while the request runs.
std::unique_ptr<CFtpFile> CFtpConnection::OpenFile(const std::string& name, CInternetError& error) {
    if (!Usable("file name", name, error)) {
        return nullptr;
    }
    const std::string path = JoinFtpPath(m_strCurrentDir, name);
    std::unique_ptr<CFtpFile> file(new CFtpFile(*this));
    file->m_strName = path;
    Prepare(UrlOf(path, false), Request::Upload, nullptr);
    curl_easy_setopt(m_pEasy, CURLOPT_READFUNCTION, &CFtpFile::OnRead);
    curl_easy_setopt(m_pEasy, CURLOPT_READDATA, file.get());
    Start();
    // Must follow Start, which resets this flag and m_lastCommand. It lets OnCloseSocket read the
    // server's last reply.
    m_bUploading = true;
    if (m_address.m_scheme == FtpScheme::Sftp) {
        m_lastCommand = FtpCommand::Store;  // SSH's refusals name no command
    }
    // The first call for data means the server took the STOR and the data connection is up.
    Pump([&file] { return file->m_bStarted; });
    // The request ended before any data was wanted, so no file is open, even if curl calls the
    // result a success; that case is reported as a failed upload.
    if (!Running()) {
        const int result = Finish();
        Describe(result == CURLE_OK ? CURLE_UPLOAD_FAILED : result,
                 "Could not open the remote file \"" + path + "\" for writing", error);
        return nullptr;
    }
    m_bFileOpen = true;
    return file;
}

// Options stay on the easy handle from one request to the next, so each one that varies is set
// every time, off as well as on. Otherwise a listing after an upload would still be an upload. The
// size of -1 tells curl that the length is not known in advance.
void CFtpConnection::Prepare(const std::string& url, Request request, curl_slist* quote) {
    CURL* h = m_pEasy;
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_QUOTE, quote);
    curl_easy_setopt(h, CURLOPT_UPLOAD, request == Request::Upload ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_NOBODY, request == Request::Info ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_DIRLISTONLY, request == Request::List ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &FtpCurlCallbacks::OnListData);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(-1));
}

// Clears what the last request recorded and attaches the handle; nothing is sent until Pump runs.
// Describe must therefore be called before the next Start, and flags for one request must be set
// after it.
void CFtpConnection::Start() {
    m_szError[0] = '\0';
    m_strLastReply.clear();
    m_lastCommand = FtpCommand::None;
    m_quoteReplies.clear();
    m_nLastReply = 0;
    m_strFinalReply.clear();
    m_bUploading = false;
    m_bStoreAccepted = false;
    m_timeStarted = std::chrono::steady_clock::now();
    m_bErrorStale = false;
    m_strRefusal.clear();
    m_bDone = false;
    m_nResult = CURLE_OK;
    if (curl_multi_add_handle(m_pMulti, m_pEasy) != CURLM_OK) {
        // Marked as done, so Finish returns this result at once and does not wait for a request
        // that never began.
        m_bDone = true;
        m_nResult = CURLE_OUT_OF_MEMORY;
        return;
    }
    m_bAdded = true;
}

// Runs curl until the request ends, done returns true or the caller asks to stop. One wait lasts
// at most 200 ms, so a stop is noticed soon even on a silent connection. Finish passes no
// condition and so always runs to the end.
void CFtpConnection::Pump(const std::function<bool()>& done) {
    while (Running()) {
        // A stop ends the request here as well, before curl takes a step (so a stopped send
        // opens no new connection), whatever curl waits for and whether or not it calls its
        // progress function meanwhile (it does not while a transfer is paused).
        if (m_settings.fnAbort && m_settings.fnAbort()) {
            Abandon(CURLE_ABORTED_BY_CALLBACK);
            return;
        }
        int running = 0;
        if (curl_multi_perform(m_pMulti, &running) != CURLM_OK) {
            m_bDone = true;
            m_nResult = CURLE_OUT_OF_MEMORY;
            return;
        }
        int left = 0;
        // perform reports only that something has finished; the result has to be fetched from the
        // message queue, which is emptied here.
        while (CURLMsg* message = curl_multi_info_read(m_pMulti, &left)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == m_pEasy) {
                m_bDone = true;
                m_nResult = message->data.result;
            }
        }
        if (!Running() || (done && done())) {
            return;
        }
        CheckGreeting();
        // CheckGreeting may just have abandoned the request; without this test one more wait would
        // follow.
        if (!Running()) {
            return;
        }
        // curl shortens the wait to its own next time-out.
        curl_multi_poll(m_pMulti, nullptr, 0, 200, nullptr);
    }
}

// Ends a running request with a result of our choosing. Taking the handle out halts the transfer,
// and clearing m_bAdded keeps Finish and Close from removing it a second time.
void CFtpConnection::Abandon(int result) {
    if (m_bAdded) {
        curl_multi_remove_handle(m_pMulti, m_pEasy);
        m_bAdded = false;
    }
    m_bDone = true;
    m_nResult = result;
}

// Gives up on a login early, either when the server's first line is not FTP or when it stays
// silent. If connecting took 0.3 s and greetingTimeout is 5 s, the request is abandoned once 5.3 s
// have passed since its start.
void CFtpConnection::CheckGreeting() {
    if (!m_bLoggingIn || m_bGreeted) {
        return;
    }
    if (!m_strNotFtpLine.empty()) {
        Abandon(CURLE_WEIRD_SERVER_REPLY);
        return;
    }
    // The greeting's wait starts once the connection is made (and TLS set up, for ftps://).
    curl_off_t connected = 0;
    // Without TLS this time stays 0, and the plain connect time is used. If that is 0 too, there
    // is no connection yet, and the connect time-out applies instead.
    if (curl_easy_getinfo(m_pEasy, CURLINFO_APPCONNECT_TIME_T, &connected) != CURLE_OK ||
        connected == 0) {
        curl_easy_getinfo(m_pEasy, CURLINFO_CONNECT_TIME_T, &connected);
    }
    if (connected > 0 && std::chrono::steady_clock::now() - m_timeStarted >
                             std::chrono::microseconds(connected) + m_settings.greetingTimeout) {
        m_bNoGreeting = true;
        Abandon(CURLE_OPERATION_TIMEDOUT);
    }
}

// With a server on port 21, a data connection in active mode usually comes from port 20 and does
// not match. An unknown peer counts as no match, and the -1 for other families equals no valid
// port.
bool CFtpConnection::IsControlSocket(int socket) const {
    // The data connections go to other ports than the server's own.
    sockaddr_storage peer = {};
    socklen_t size = sizeof peer;
    if (::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &size) != 0) {
        return false;
    }
    const int port = peer.ss_family == AF_INET
                         ? ntohs(reinterpret_cast<const sockaddr_in*>(&peer)->sin_port)
                     : peer.ss_family == AF_INET6
                         ? ntohs(reinterpret_cast<const sockaddr_in6*>(&peer)->sin6_port)
                         : -1;
    return port == m_address.m_nPort;
}

// Collects a reply that curl closes the connection without reading, typically why the server broke
// off an upload. It runs inside curl's close callback and holds up everything else, so it is
// bounded: at most 5 s or the response time-out, whichever is shorter, about 4 KB, and an end when
// the caller stops.
void CFtpConnection::ReadFinalReply(int socket) {
    // Over TLS the reply is encrypted and curl has already ended the session: nothing to read.
    if (m_address.m_scheme != FtpScheme::Ftp) {
        return;
    }
    const auto deadline =
        std::chrono::steady_clock::now() +
        std::min<std::chrono::milliseconds>(m_settings.responseTimeout, std::chrono::seconds(5));
    std::string received;
    while (received.size() < 4096) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || (m_settings.fnAbort && m_settings.fnAbort())) {
            break;
        }
        // Waiting in slices of up to 200 ms lets the loop look at fnAbort in between.
        pollfd wait = {socket, POLLIN, 0};
        const int ready = ::poll(&wait, 1, static_cast<int>(std::min<long>(left.count(), 200)));
        if (ready < 0) {
            break;
        }
        if (ready == 0) {
            continue;
        }
        char buffer[1024];
        const ssize_t n = ::recv(socket, buffer, sizeof buffer, MSG_DONTWAIT);
        // 0 means the server has closed its side and a negative value is an error; no more will
        // come in either case.
        if (n <= 0) {
            break;
        }
        received.append(buffer, static_cast<std::size_t>(n));
        // The last line of a reply is its code and a space.
        const std::size_t end = received.rfind('\n');
        if (end == std::string::npos) {
            continue;
        }
        // Finds the line before the last line feed. In "426-Disk\r\n426 Full\r\n" the feeds are at
        // 9 and 19, so the line starts at 10 and is trimmed to "426 Full". A "426-" line fails the
        // test for a space below, and reading goes on.
        const std::size_t start = received.rfind('\n', end == 0 ? 0 : end - 1);
        std::string line =
            received.substr(start == std::string::npos || start == end ? 0 : start + 1);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
            line.pop_back();
        }
        if (line.size() >= 4 && line[3] == ' ' &&
            std::isdigit(static_cast<unsigned char>(line[0]))) {
            m_strFinalReply = ParseFtpReplyLine(line, m_strPassword).strText;
            break;
        }
    }
}

// Pumps the request to its end, or returns the stored result if it is already over. The handle is
// detached because it cannot be added again for the next request while attached; the server
// connection stays in the multi handle's cache.
int CFtpConnection::Finish() {
    Pump(nullptr);
    if (m_bAdded) {
        curl_multi_remove_handle(m_pMulti, m_pEasy);
        m_bAdded = false;
    }
    return m_nResult;
}

// Builds the error from curl's result and the recorded conversation. The code comes from the best
// source there is: the reply read at closing, else the last one OnDebug saw, else curl's own.
void CFtpConnection::Describe(int result, const std::string& what, CInternetError& error) const {
    long reply = 0;
    curl_easy_getinfo(m_pEasy, CURLINFO_RESPONSE_CODE, &reply);
    // What the server said last, its refusal after a failed upload included.
    const std::string& said = m_strFinalReply.empty() ? m_strLastReply : m_strFinalReply;
    if (!m_strFinalReply.empty()) {
        reply = std::atol(m_strFinalReply.substr(0, 3).c_str());
    } else if (m_nLastReply != 0) {
        reply = m_nLastReply;
    }
    std::string text = what + ": " + curl_easy_strerror(static_cast<CURLcode>(result));
    if (m_szError[0] != '\0' && !m_bErrorStale) {
        text += " (" + std::string(m_szError.data()) + ")";
    }
    if (!m_strRefusal.empty()) {
        text += "; " + m_strRefusal;
    }
    if (!said.empty()) {
        text += "; the server said: " + said;
    }
    // For SFTP this works only because OpenFile sets the last command to Store by hand.
    if (result == CURLE_SSH && m_lastCommand == FtpCommand::Store) {
        text +=
            "; the SSH server refused the data without giving a reason, as it does when its "
            "disk or the account's quota is full";
    }
    // The server's line is passed on as its refusal only for codes from 400 up; a 150 or 226 seen
    // last is no complaint, though the text still quotes it.
    error.Set(InternetCodeForCurl(result, m_lastCommand, reply, said), text,
              reply >= 400 ? said : std::string());
}
