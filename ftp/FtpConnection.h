#pragma once
// One logged-in FTP connection. Every operation runs over the same curl handle, so all the
// uploads of a send share one login; curl logs in again by itself if the server dropped it.
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ftp/FtpAddress.h"
#include "ftp/FtpErrorMap.h"
#include "ftp/FtpSettings.h"
#include "ftp/InternetError.h"

class CFtpFile;
class CSshHostCheck;
struct curl_slist;

class CFtpConnection {
public:
    ~CFtpConnection();
    CFtpConnection(const CFtpConnection&) = delete;
    CFtpConnection& operator=(const CFtpConnection&) = delete;

    // A folder is absolute ("/pub/cam") or taken from the login folder ("pub/cam"), so that
    // naming the same folder before each upload always means the same place. A failed change
    // leaves the current folder as it was.
    bool SetCurrentDirectory(const std::string& dir, CInternetError& error);
    bool CreateDirectory(const std::string& dir, CInternetError& error);

    // Names are taken from the current folder.
    bool Remove(const std::string& name, CInternetError& error);
    // Gives the file "from" the name "to", replacing a file of that name. FTP servers replace
    // in one step; an SSH server that will not rename over a file gets the old one moved aside
    // first, so a reader may briefly find no file, but never part of one.
    bool Rename(const std::string& from, const std::string& to, CInternetError& error);
    // Starts a binary upload; none, with the error, when the server refused it. One file at a
    // time: the connection can do nothing else until it is closed.
    std::unique_ptr<CFtpFile> OpenFile(const std::string& name, CInternetError& error);

    // The server began to write the last upload's file (it took the STOR, or SSH opened the
    // file): after a failure what it holds under that name is incomplete.
    bool UploadBegun() const { return m_bStoreAccepted; }

    // The file in the current folder is there and holds nothing; false when the server does not
    // say.
    bool IsEmptyFile(const std::string& name);

    // Lists the current folder over a data connection opened the way an upload opens its own
    // (active mode for plain FTP), so that a check finds what would stop a send. True too when
    // the server refused only the listing itself; error then says so (code 0).
    bool ListCurrentDirectory(CInternetError& error);

    // Says goodbye to the server; the connection is of no further use.
    void Close();

    // Absolute, as the server names them; empty when the server did not say.
    const std::string& GetLoginDirectory() const { return m_strLoginDir; }
    const std::string& GetCurrentDirectory() const { return m_strCurrentDir; }

private:
    friend class CFtpSession;
    friend class CFtpFile;
    friend struct FtpCurlCallbacks;

    enum class Request { Info, List, Upload };

    CFtpConnection(const CFtpAddress& address, const FtpSettings& settings);
    bool Login(const std::string& user, const std::string& password, CInternetError& error);

    bool Usable(const std::string& what, const std::string& name, CInternetError& error) const;
    std::string Resolve(const std::string& dir) const;
    std::string UrlOf(const std::string& path, bool folder) const;
    bool RunQuote(const std::string& verb, const std::string& path, const std::string& what,
                  CInternetError& error);
    // Commands sent one after the other on one request, each with its paths. An FTP command
    // succeeds with a reply of its class (2 for 2xx, 3 for 3xx); the first that does not ends it.
    struct QuoteCommand {
        std::string verb;
        std::vector<std::string> paths;
        int nReplyClass = 2;
    };
    // folder: the commands run in it, after curl has entered it as for an upload, and name
    // files in it by their bare names; none: in the current folder, before anything else.
    bool RunQuotes(const std::vector<QuoteCommand>& commands, const std::string& what,
                   CInternetError& error, const std::string* folder = nullptr);

    // One request over the handle: Prepare, then Start and Pump until Finish.
    void Prepare(const std::string& url, Request request, curl_slist* quote);
    void Start();
    // Drives curl until the request ends or done() says enough.
    void Pump(const std::function<bool()>& done);
    int Finish();  // curl's result
    bool Running() const { return m_bAdded && !m_bDone; }
    // Ends the request at once, dropping its connection.
    void Abandon(int result);
    // While logging in: a greeting that is not FTP, or none in time, ends the wait.
    void CheckGreeting();
    // The reply a server sends on the control connection after it refused an upload part-way;
    // curl drops the connection without reading it.
    void ReadFinalReply(int socket);
    bool IsControlSocket(int socket) const;
    void Describe(int result, const std::string& what, CInternetError& error) const;

    CFtpAddress m_address;
    FtpSettings m_settings;
    // curl's multi and easy handles, opaque here so that curl's header stays out of ours.
    void* m_pMulti = nullptr;
    void* m_pEasy = nullptr;
    std::array<char, 256> m_szError = {};
    bool m_bErrorStale = false;
    bool m_bAdded = false;
    bool m_bDone = false;
    int m_nResult = 0;
    FtpCommand m_lastCommand = FtpCommand::None;
    std::string m_strLastReply;
    long m_nLastReply = 0;        // the code of the last complete reply
    std::string m_strFinalReply;  // read by ReadFinalReply
    bool m_bLoggingIn = false;
    bool m_bGreeted = false;      // a reply came on this connection
    std::string m_strNotFtpLine;  // the first line, when it was not an FTP reply
    bool m_bNoGreeting = false;
    std::chrono::steady_clock::time_point m_timeStarted;
    bool m_bUploading = false;
    std::unique_ptr<CSshHostCheck> m_pHostCheck;  // for an SSH server, while the connection lives
    bool m_bStoreAccepted = false;                // the server answered the upload's STOR with 1xx
    std::vector<std::string> m_quoteVerbs;        // the quoted commands whose answers are awaited
    bool m_bAwaitQuoteReply = false;
    struct QuoteReply {
        long nCode = 0;
        std::string strLine;
    };
    std::vector<QuoteReply> m_quoteReplies;  // and their answers, in order
    std::string m_strRefusal;                // why curl was told to drop a data connection
    std::string m_strPassword;  // kept only to keep it out of what the server says back
    std::string m_strLoginDir;
    std::string m_strCurrentDir;
    bool m_bFileOpen = false;
};
