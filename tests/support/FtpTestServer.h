#pragma once
// Real FTP servers for the tests, on 127.0.0.1 only, started by the test and stopped by their
// process id; their home folders go away with them.
//  - CFtpTestServer: Debian's pyftpdlib under /usr/bin/python3 (the python3 first on PATH may
//    lack Debian's modules) running ftp_server.py, with one user, a command log and an optional
//    fault (see the script).
//  - CFtpTlsTestServer: vsftpd with a fresh self-signed certificate, explicit or implicit TLS,
//    anonymous login with uploads into "upload".
#include <QTemporaryDir>
#include <string>

#include "tests/support/TestProcess.h"

class CFtpTestServer {
public:
    static constexpr const char* kUser = "cam";
    static constexpr const char* kPassword = "Pw-7Yq#2";

    explicit CFtpTestServer(std::string fault = "", int dropAfter = 65536);
    ~CFtpTestServer() { Stop(); }

    bool Start(std::string& why);
    void Stop() { m_process.Stop(); }
    // After Stop: the server back on the port it had, with the same home and command log.
    bool Restart(std::string& why);

    int Port() const { return m_nPort; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_nPort); }
    // The folder the user logs in to, on disk.
    std::string Home() const { return m_dir.path().toStdString() + "/home"; }
    // Every command received, one a line; PASS without its argument.
    std::string CommandLog() const;
    int CountCommands(const std::string& verb) const;

private:
    std::string m_strFault;
    int m_nDropAfter;
    QTemporaryDir m_dir;
    CTestProcess m_process;
    int m_nPort = 0;
};

class CFtpTlsTestServer {
public:
    explicit CFtpTlsTestServer(bool implicitTls) : m_bImplicit(implicitTls) {}
    ~CFtpTlsTestServer() { Stop(); }

    bool Start(std::string& why);
    void Stop() { m_process.Stop(); }

    int Port() const { return m_nPort; }
    std::string CertificateFile() const { return Root() + "/cert.pem"; }
    // The anonymous user's writable folder, on disk.
    std::string UploadDir() const { return Root() + "/root/upload"; }

private:
    std::string Root() const { return m_dir.path().toStdString(); }

    bool m_bImplicit;
    QTemporaryDir m_dir;
    CTestProcess m_process;
    int m_nPort = 0;
};
