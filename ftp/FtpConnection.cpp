#include "ftp/FtpConnection.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "ftp/FtpFile.h"
#include "ftp/FtpPath.h"

namespace {
void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    if (what.empty()) {
        return;
    }
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
}

struct QuoteList {
    curl_slist* list = nullptr;
    ~QuoteList() { curl_slist_free_all(list); }
};
}  // namespace

// curl calls these with the connection as its data pointer.
struct FtpCurlCallbacks {
    static int OnDebug(CURL*, curl_infotype type, char* data, size_t size, void* self) {
        auto* connection = static_cast<CFtpConnection*>(self);
        if (type == CURLINFO_HEADER_OUT) {
            // Only the command word is looked at: the line of PASS holds the password.
            const std::string_view line(data, size);
            std::string verb(line.substr(0, std::min<size_t>(line.find_first_of(" \r\n"), 8)));
            for (char& c : verb) {
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
            connection->m_lastCommand = verb == "USER"   ? FtpCommand::User
                                        : verb == "PASS" ? FtpCommand::Pass
                                                         : FtpCommand::Other;
            // Around the data connection of active mode curl notes a harmless failure and then
            // keeps no later message, so from here on its message may say nothing about the
            // request.
            if (verb == "EPRT" || verb == "PORT") {
                connection->m_bErrorStale = true;
            }
            const std::size_t next = connection->m_quoteReplies.size();
            connection->m_bAwaitQuoteReply =
                next < connection->m_quoteVerbs.size() && verb == connection->m_quoteVerbs[next];
        } else if (type == CURLINFO_HEADER_IN) {
            // Scrubbed before it is cut short, so that no part of the password is kept.
            std::string line = connection->Scrubbed(std::string(data, size));
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
                line.pop_back();
            }
            line.resize(std::min<size_t>(line.size(), 300));
            connection->m_strLastReply = line;
            // The last line of a reply is its code and a space.
            if (connection->m_bAwaitQuoteReply && line.size() >= 4 && line[3] == ' ') {
                connection->m_quoteReplies.push_back({std::atol(line.substr(0, 3).c_str()), line});
                connection->m_bAwaitQuoteReply = false;
            }
        }
        return 0;
    }

    static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<CFtpConnection*>(self)->m_settings.fnAbort() ? 1 : 0;
    }

    static size_t OnListData(char*, size_t size, size_t count, void*) {
        return size * count;  // a folder listing only proves that the folder exists
    }
};

CFtpConnection::CFtpConnection(const CFtpAddress& address, const FtpSettings& settings)
    : m_address(address), m_settings(settings) {
    m_pMulti = curl_multi_init();
    m_pEasy = curl_easy_init();
}

CFtpConnection::~CFtpConnection() {
    Close();
}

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

bool CFtpConnection::Login(const std::string& user, const std::string& password,
                           CInternetError& error) {
    if (m_pMulti == nullptr || m_pEasy == nullptr) {
        error.Set(kErrGeneral, "The FTP client could not be started (out of memory).");
        return false;
    }
    m_strPassword = password;
    CURL* h = m_pEasy;
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    static_assert(sizeof m_szError >= CURL_ERROR_SIZE);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, m_szError.data());
    // Credentials go as options, never into the address.
    curl_easy_setopt(h, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, password.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp,ftps,sftp");
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(m_settings.connectTimeout.count()));
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                     static_cast<long>((m_settings.responseTimeout.count() + 999) / 1000));
    curl_easy_setopt(h, CURLOPT_ACCEPTTIMEOUT_MS,
                     static_cast<long>(m_settings.responseTimeout.count()));
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(m_settings.stallTimeout.count()));
    curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, 0L);
    if (!m_settings.strTrustedCaFile.empty()) {
        curl_easy_setopt(h, CURLOPT_CAINFO, m_settings.strTrustedCaFile.c_str());
    }
    switch (m_address.m_scheme) {
        case FtpScheme::Ftp:
            curl_easy_setopt(h, CURLOPT_FTPPORT, "-");  // active mode
            break;
        case FtpScheme::FtpExplicitTls:
            // Passive: curl's TLS on an active-mode data connection does not work here.
            curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
            break;
        case FtpScheme::FtpImplicitTls:
            break;
        case FtpScheme::Sftp: {
            curl_easy_setopt(h, CURLOPT_SSH_AUTH_TYPES,
                             static_cast<long>(CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD));
            std::string knownHosts = m_settings.strKnownHostsFile;
            if (knownHosts.empty()) {
                const char* home = std::getenv("HOME");
                knownHosts = std::string(home != nullptr ? home : "") + "/.ssh/known_hosts";
            }
            // Without a key callback curl refuses every host whose key is not listed there.
            curl_easy_setopt(h, CURLOPT_SSH_KNOWNHOSTS, knownHosts.c_str());
            break;
        }
    }
    if (m_settings.fnAbort) {
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &FtpCurlCallbacks::OnProgress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    }
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &FtpCurlCallbacks::OnDebug);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);

    Prepare(UrlOf("", true), Request::Info, nullptr);
    Start();
    const int result = Finish();
    if (result != CURLE_OK) {
        Describe(result, "Could not log in to " + m_address.BaseUrl(), error);
        return false;
    }
    char* entry = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_FTP_ENTRY_PATH, &entry) == CURLE_OK && entry != nullptr &&
        entry[0] == '/') {
        m_strLoginDir = NormalizeFtpPath(entry);
    }
    m_strCurrentDir = m_strLoginDir;
    return true;
}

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
    return RunQuote(m_address.m_scheme == FtpScheme::Sftp ? "rm" : "DELE", path,
                    "Could not delete the remote file \"" + path + "\"", error);
}

bool CFtpConnection::Rename(const std::string& from, const std::string& to, CInternetError& error) {
    if (!Usable("file name", from, error) || !Usable("file name", to, error)) {
        return false;
    }
    const std::string source = JoinFtpPath(m_strCurrentDir, from);
    const std::string target = JoinFtpPath(m_strCurrentDir, to);
    const std::string what =
        "Could not rename the remote file \"" + source + "\" to \"" + target + "\"";
    if (m_address.m_scheme != FtpScheme::Sftp) {
        return RunQuotes({{"RNFR", {source}, 3}, {"RNTO", {target}, 2}}, what, error);
    }
    if (RunQuotes({{"rename", {source, target}}}, what, error)) {
        return true;
    }
    // The common SSH file protocol renames only onto a free name. The old file steps aside
    // under a name of its own and comes back if the new one cannot take its place.
    const std::string aside = JoinFtpPath(m_strCurrentDir, from + ".old");
    CInternetError ignored;
    if (!RunQuotes({{"rename", {target, aside}}}, what, ignored)) {
        return false;  // the first refusal says why
    }
    if (!RunQuotes({{"rename", {source, target}}}, what, error)) {
        RunQuotes({{"rename", {aside, target}}}, what, ignored);
        return false;
    }
    RunQuotes({{"rm", {aside}}}, what, ignored);
    return true;
}

bool CFtpConnection::RunQuote(const std::string& verb, const std::string& path,
                              const std::string& what, CInternetError& error) {
    return RunQuotes({{verb, {path}}}, what, error);
}

bool CFtpConnection::RunQuotes(const std::vector<QuoteCommand>& commands, const std::string& what,
                               CInternetError& error) {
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
        curl_slist* grown = curl_slist_append(quote.list, command.c_str());
        if (grown == nullptr) {
            error.Set(kErrGeneral, what + ": out of memory.");
            return false;
        }
        quote.list = grown;
        verbs.push_back(c.verb);
    }
    Prepare(UrlOf(m_strCurrentDir, true), Request::Info, quote.list);
    Start();
    if (!ssh) {
        m_quoteVerbs = verbs;
    }
    const int result = Finish();
    m_quoteVerbs.clear();
    curl_easy_setopt(m_pEasy, CURLOPT_QUOTE, nullptr);
    if (result != CURLE_OK) {
        Describe(result, what, error);
        return false;
    }
    if (ssh) {
        return true;
    }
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
    // The first call for data means the server took the STOR and the data connection is up.
    Pump([&file] { return file->m_bStarted; });
    if (!Running()) {
        const int result = Finish();
        Describe(result == CURLE_OK ? CURLE_UPLOAD_FAILED : result,
                 "Could not open the remote file \"" + path + "\" for writing", error);
        return nullptr;
    }
    m_bFileOpen = true;
    return file;
}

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

void CFtpConnection::Start() {
    m_szError[0] = '\0';
    m_strLastReply.clear();
    m_lastCommand = FtpCommand::None;
    m_quoteReplies.clear();
    m_bErrorStale = false;
    m_bDone = false;
    m_nResult = CURLE_OK;
    if (curl_multi_add_handle(m_pMulti, m_pEasy) != CURLM_OK) {
        m_bDone = true;
        m_nResult = CURLE_OUT_OF_MEMORY;
        return;
    }
    m_bAdded = true;
}

void CFtpConnection::Pump(const std::function<bool()>& done) {
    while (Running()) {
        int running = 0;
        if (curl_multi_perform(m_pMulti, &running) != CURLM_OK) {
            m_bDone = true;
            m_nResult = CURLE_OUT_OF_MEMORY;
            return;
        }
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(m_pMulti, &left)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == m_pEasy) {
                m_bDone = true;
                m_nResult = message->data.result;
            }
        }
        if (!Running() || (done && done())) {
            return;
        }
        // curl shortens the wait to its own next time-out.
        curl_multi_poll(m_pMulti, nullptr, 0, 200, nullptr);
    }
}

int CFtpConnection::Finish() {
    Pump(nullptr);
    if (m_bAdded) {
        curl_multi_remove_handle(m_pMulti, m_pEasy);
        m_bAdded = false;
    }
    return m_nResult;
}

void CFtpConnection::Describe(int result, const std::string& what, CInternetError& error) const {
    long reply = 0;
    curl_easy_getinfo(m_pEasy, CURLINFO_RESPONSE_CODE, &reply);
    std::string text = what + ": " + curl_easy_strerror(static_cast<CURLcode>(result));
    if (m_szError[0] != '\0' && !m_bErrorStale) {
        text += " (" + std::string(m_szError.data()) + ")";
    }
    if (!m_strLastReply.empty()) {
        text += "; the server said: " + m_strLastReply;
    }
    error.Set(InternetCodeForCurl(result, m_lastCommand, reply), text);
}

std::string CFtpConnection::Scrubbed(std::string reply) const {
    // A server might echo what it was sent; the password never reaches a description.
    ReplaceAll(reply, m_strPassword, "***");
    return reply;
}
