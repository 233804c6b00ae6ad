/*
 * Starts real FTP servers as child processes for the tests. Each Start writes what the server
 * needs into its own temporary folder, launches it through CTestProcess and leaves the port in
 * m_nPort; on failure it returns false and puts the reason into why. The plain server reports its
 * port itself, while the TLS one is given a free port and then polled until it listens. Commands
 * are checked afterwards by reading the log that the server writes.
 */
#include "tests/support/FtpTestServer.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
constexpr auto kStartWait = std::chrono::seconds(10);

// A file that cannot be opened gives an empty string, so a log not yet written reads as no
// commands.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

CFtpTestServer::CFtpTestServer(std::string fault, int dropAfter)
    : m_strFault(std::move(fault)), m_nDropAfter(dropAfter) {}

bool CFtpTestServer::Start(std::string& why) {
    if (!m_dir.isValid()) {
        why = "no temporary folder";
        return false;
    }
    std::filesystem::create_directories(Home());
    const std::string root = m_dir.path().toStdString();
    std::vector<std::string> argv = {"/usr/bin/python3",
                                     TESSIVO_TEST_SUPPORT_DIR "/ftp_server.py",
                                     "--home",
                                     Home(),
                                     "--user",
                                     std::string(kUser) + ":" + kPassword,
                                     "--log",
                                     root + "/commands.log",
                                     "--drop-after",
                                     std::to_string(m_nDropAfter)};
    if (!m_strFault.empty()) {
        argv.push_back("--fault");
        argv.push_back(m_strFault);
    }
    // The port is 0 before the first start, which leaves the choice to the script. On a restart it
    // holds the earlier port and asks for that one again.
    if (m_nPort > 0) {
        argv.push_back("--port");
        argv.push_back(std::to_string(m_nPort));
    }
    std::string line;
    // The script's first line of output is its port. Waiting for it also means that the server is
    // up before a test connects.
    if (!m_process.Start(argv, root + "/server.err", &line, kStartWait, why)) {
        why += ": " + ReadWhole(root + "/server.err");
        return false;
    }
    // atoi gives 0 for text that is not a number, so an unexpected line ends in the error below.
    m_nPort = std::atoi(line.c_str());
    if (m_nPort <= 0) {
        why = "the server named no port: " + line;
        Stop();
        return false;
    }
    return true;
}

bool CFtpTestServer::Restart(std::string& why) {
    Stop();
    // Stop ends the process but leaves m_nPort alone, so Start passes this same port on. Clients
    // that hold the old address can then connect again.
    const int port = m_nPort;
    if (!Start(why)) {
        return false;
    }
    if (m_nPort != port) {
        why = "the server came back on another port";
        Stop();
        return false;
    }
    return true;
}

std::string CFtpTestServer::CommandLog() const {
    return ReadWhole(m_dir.path().toStdString() + "/commands.log");
}

int CFtpTestServer::CountCommands(const std::string& verb) const {
    std::istringstream lines(CommandLog());
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        // Matches the whole verb, alone or followed by a space: "STOR" counts "STOR a.jpg" and a
        // bare "STOR", but not "STORX a".
        if (line == verb || line.rfind(verb + " ", 0) == 0) {
            ++count;
        }
    }
    return count;
}

bool CFtpTlsTestServer::Start(std::string& why) {
    if (!m_dir.isValid()) {
        why = "no temporary folder";
        return false;
    }
    if (::access("/usr/sbin/vsftpd", X_OK) != 0 || ::access("/usr/bin/openssl", X_OK) != 0) {
        why = "vsftpd or openssl is not installed";
        return false;
    }
    const std::string root = Root();
    // vsftpd refuses an anonymous root that its user may write to; the upload folder is open.
    std::filesystem::create_directories(UploadDir());
    std::filesystem::create_directories(root + "/empty");
    ::chmod((root + "/root").c_str(), 0755);
    ::chmod(UploadDir().c_str(), 0777);
    if (CTestProcess::Run({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes",
                           "-keyout", root + "/key.pem", "-out", CertificateFile(), "-days", "2",
                           "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"},
                          std::chrono::seconds(30)) != 0) {
        why = "openssl could not make a certificate";
        return false;
    }
    // The port is picked before vsftpd binds it; another program taking it in between is
    // retried with a new one.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A new port for each attempt, so the configuration is rewritten each time as well.
        m_nPort = FreeLoopbackPort();
        std::ofstream config(root + "/vsftpd.conf");
        config << "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\n"
               << "listen_port=" << m_nPort << "\n"
               << "background=NO\nseccomp_sandbox=NO\n"
               << "secure_chroot_dir=" << root << "/empty\n"
               << "anonymous_enable=YES\nlocal_enable=NO\nno_anon_password=YES\n"
               << "anon_root=" << root << "/root\n"
               << "write_enable=YES\nanon_upload_enable=YES\nanon_mkdir_write_enable=YES\n"
               << "anon_other_write_enable=YES\nanon_umask=022\n"
               << "ssl_enable=YES\nallow_anon_ssl=YES\nforce_anon_logins_ssl=YES\n"
               << "force_anon_data_ssl=YES\n"
               << "implicit_ssl=" << (m_bImplicit ? "YES" : "NO") << "\n"
               << "rsa_cert_file=" << CertificateFile() << "\n"
               << "rsa_private_key_file=" << root << "/key.pem\n"
               << "pasv_enable=YES\npasv_address=127.0.0.1\n"
               << "xferlog_enable=NO\nsyslog_enable=NO\n";
        // Closed before the start, so that the whole text is on disk when vsftpd reads it.
        config.close();
        if (!m_process.Start({"/usr/sbin/vsftpd", root + "/vsftpd.conf"}, root + "/vsftpd.err",
                             nullptr, kStartWait, why)) {
            return false;
        }
        // A listener alone proves little: another program may have taken the port while vsftpd
        // exited. The child must be running too.
        if (WaitForListener(m_nPort, std::chrono::seconds(5)) && m_process.Running()) {
            return true;
        }
        Stop();
    }
    why = "vsftpd did not start: " + ReadWhole(root + "/vsftpd.err");
    return false;
}
