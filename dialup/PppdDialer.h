#pragma once
// The dial-up service on pppd: the peers folder is the phonebook, "pppd call ENTRY" dials, its
// log lines tell the progress, a ppp interface that is up is a line.
#include <chrono>
#include <string>
#include <vector>

#include "dialup/DialSessions.h"
#include "dialup/Dialer.h"
#include "dialup/Phonebook.h"

struct CPppdConfig {
    std::string m_strPppd = "/usr/sbin/pppd";
    std::string m_strPeersDir = "/etc/ppp/peers";
    std::string m_strNetDir = "/sys/class/net";
    // pppd's own time-outs (chat, LCP) normally end a dial long before this.
    std::chrono::milliseconds m_dialTimeout{150000};
    // pppd asks the peer to end the link before it exits on SIGTERM.
    std::chrono::milliseconds m_termTimeout{10000};
    std::chrono::milliseconds m_killTimeout{2000};

    // The defaults, with TESSIVO_PPPD, TESSIVO_PPP_PEERS and TESSIVO_NET_CLASS in their place
    // when set. pppd itself reads its peers from /etc/ppp/peers: another peers folder is meant
    // for a stand-in pppd.
    static CPppdConfig FromEnvironment();
};

class CPppdDialer : public IDialer {
public:
    // Every line it dialled is hung up when it goes: none is left running behind the program.
    explicit CPppdDialer(CPppdConfig config = CPppdConfig::FromEnvironment());

    // pppd can be run by this user.
    bool IsAvailable() override;
    bool GetEntries(std::vector<std::string>& names) override;
    bool GetDialParams(const std::string& entry, CDialParams& params) override;
    bool GetConnections(std::vector<CDialConnection>& lines) override;
    int Dial(const CDialParams& params, DialNotifier notify, DialHandle& conn) override;
    bool HangUp(DialHandle conn) override;

    // What Dial runs: no shell, the entry as pppd's peer name.
    static std::vector<std::string> PppdArguments(const std::string& pppd,
                                                  const std::string& entry);

private:
    CPppdConfig m_config;
    CPhonebook m_phonebook;
    CDialSessions m_sessions;
};
