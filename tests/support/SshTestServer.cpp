#include "tests/support/SshTestServer.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes the private key to path and the public one to path.pub, which LineOf and the
// authorized_keys copy rely on.
bool MakeKey(const std::string& type, const std::string& path) {
    return CTestProcess::Run(
               {"/usr/bin/ssh-keygen", "-q", "-t", type, "-N", "", "-C", "test", "-f", path},
               std::chrono::seconds(30)) == 0;
}
}  // namespace

// The server accepts the account that runs the tests, so clients must log in by that name. The
// fallback serves a user id without a passwd entry.
std::string CSshTestServer::User() {
    const passwd* entry = ::getpwuid(::getuid());
    return entry != nullptr ? entry->pw_name : "root";
}

bool CSshTestServer::Start(std::string& why) {
    if (!m_dir.isValid()) {
        why = "no temporary folder";
        return false;
    }
    if (::access("/usr/sbin/sshd", X_OK) != 0 || ::access("/usr/bin/ssh-keygen", X_OK) != 0) {
        why = "sshd (openssh-server) is not installed";
        return false;
    }
    const std::string root = Root();
    // sshd refuses keys in folders others may write to.
    ::chmod(root.c_str(), 0755);
    std::filesystem::create_directories(ClientHome() + "/.ssh");
    std::filesystem::create_directories(UploadDir());
    ::chmod(ClientHome().c_str(), 0700);
    ::chmod((ClientHome() + "/.ssh").c_str(), 0700);
    // One host key of each type, so a test can pin any of the three.
    for (const char* type : {"ed25519", "ecdsa", "rsa"}) {
        if (!MakeKey(type, root + "/host_" + type)) {
            why = std::string("ssh-keygen could not make a ") + type + " host key";
            return false;
        }
    }
    if (!MakeKey("ed25519", ClientHome() + "/.ssh/id_ed25519")) {
        why = "ssh-keygen could not make the login key";
        return false;
    }
    std::filesystem::copy_file(ClientHome() + "/.ssh/id_ed25519.pub", root + "/authorized_keys");
    ::chmod((root + "/authorized_keys").c_str(), 0600);
    // Started by root, sshd wants its privilege-separation folder, as the system's service makes
    // it; started by another user it neither needs it nor may make it.
    if (::geteuid() == 0) {
        std::filesystem::create_directories("/run/sshd");
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Another program may take the port before sshd binds it, so each attempt picks a new one
        // and writes the configuration again.
        m_nPort = FreeLoopbackPort();
        std::ofstream config(root + "/sshd_config");
        config << "ListenAddress 127.0.0.1\nPort " << m_nPort << "\n"
               << "HostKey " << root << "/host_ed25519\n"
               << "HostKey " << root << "/host_ecdsa\n"
               << "HostKey " << root << "/host_rsa\n"
               << "PidFile " << root << "/sshd.pid\n"
               << "AuthorizedKeysFile " << root << "/authorized_keys\n"
               << "PasswordAuthentication no\nKbdInteractiveAuthentication no\n"
               << "PubkeyAuthentication yes\nPermitRootLogin prohibit-password\n"
               << "UsePAM no\nStrictModes no\nAllowTcpForwarding no\nX11Forwarding no\n"
               << "Subsystem sftp internal-sftp\n"
               << "LogLevel ERROR\n";
        config.close();
        // -D keeps sshd in the foreground, so the child held by m_process is the server itself and
        // can be watched and stopped. -e sends its messages to stderr and so into sshd.err.
        if (!m_process.Start({"/usr/sbin/sshd", "-D", "-e", "-f", root + "/sshd_config"},
                             root + "/sshd.err", nullptr, std::chrono::seconds(10), why)) {
            return false;
        }
        // Both checks are needed: the listener could be another program's if sshd has already
        // exited.
        if (WaitForListener(m_nPort, std::chrono::seconds(5)) && m_process.Running()) {
            return true;
        }
        Stop();
    }
    why = "sshd did not start: " + ReadWhole(root + "/sshd.err");
    return false;
}

std::string CSshTestServer::LineOf(const std::string& publicKeyFile) const {
    std::istringstream key(ReadWhole(publicKeyFile));
    std::string keyType;
    std::string blob;
    key >> keyType >> blob;
    return "[127.0.0.1]:" + std::to_string(m_nPort) + " " + keyType + " " + blob + "\n";
}

std::string CSshTestServer::KnownHostsLine(const std::string& type) const {
    return LineOf(Root() + "/host_" + type + ".pub");
}

// Gives a line for the right address with a key that sshd does not hold, so a client that checks
// it must see a mismatch.
std::string CSshTestServer::StrangerKnownHostsLine(const std::string& type) const {
    const std::string path = Root() + "/stranger_" + type;
    // Made on first use and then reused, so repeated calls return the same key. If it cannot be
    // made, the result is an empty string.
    if (::access(path.c_str(), R_OK) != 0 && !MakeKey(type, path)) {
        return {};
    }
    return LineOf(path + ".pub");
}
