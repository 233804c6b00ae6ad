/*
 * Turns the log lines of pppd and chat into dial states and remembers the interface, the furthest
 * state and the first reason for a failure. ReadLine takes one line at a time, in order: it looks
 * for the interface, the reason and a milestone, and Reach adds the mandatory states that were
 * skipped. Once connected it ignores what follows; if pppd exits before that, ErrorForExit picks
 * the error. The matching is on exact wording, so a change in the messages would show up as
 * missing states or a less precise error.
 */
#include "dialup/PppdOutput.h"

#include <algorithm>
#include <array>

#include "dialup/DialError.h"
#include "dialup/Dialer.h"

namespace {
// The states a dial passes, in order. Only the mandatory ones are brought in when skipped.
struct Step {
    int state;
    bool mandatory;
};
constexpr std::array<Step, 9> kSteps = {{
    {kDialOpenPort, true},
    {kDialPortOpened, true},
    {kDialConnectDevice, false},
    {kDialDeviceConnected, true},
    {kDialAllDevicesConnected, false},
    {kDialAuthenticated, true},
    {kDialAuthProject, true},
    {kDialProjected, false},
    {kDialConnected, true},
}};

// Places are compared by index since the state numbers do not follow the dial: kDialAuthenticated
// (14) comes before kDialAuthProject (10). A state outside the table gives -1 and so counts as
// before the first.
int StepIndex(int state) {
    for (std::size_t i = 0; i < kSteps.size(); ++i) {
        if (kSteps[i].state == state) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool StartsWith(std::string_view text, std::string_view head) {
    return text.substr(0, head.size()) == head;
}

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

std::string_view Trim(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && space(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// A modem's answer as chat reports an ABORT string ("Failed (BUSY)") or echoes it.
int ModemFailure(std::string_view line) {
    // Failed (BUSY) has 13 characters: 8 are cut in front and 1 behind, which leaves the 4 of
    // BUSY. The comparisons below are on the whole text, so chat's "abort on (BUSY)" at set-up is
    // not taken for a failure.
    if (StartsWith(line, "Failed (") && line.back() == ')') {
        line = line.substr(8, line.size() - 9);
    }
    if (line == "BUSY") {
        return kDialErrorLineBusy;
    }
    if (line == "NO CARRIER" || line == "NO ANSWER") {
        return kDialErrorNoAnswer;
    }
    if (line == "NO DIALTONE" || line == "NO DIAL TONE") {
        return kDialErrorNoDialTone;
    }
    return 0;
}

int FailureReason(std::string_view line) {
    if (const int modem = ModemFailure(line)) {
        return modem;
    }
    if ((StartsWith(line, "Device ") && Contains(line, " is locked by pid ")) ||
        (StartsWith(line, "Failed to open ") && Contains(line, "Device or resource busy"))) {
        return kDialErrorDeviceInUse;
    }
    // Our side's authentication; the peer's ("PAP peer authentication failed for ...",
    // "Peer ... failed CHAP authentication") is not a matter of our user name or password.
    if (line == "PAP authentication failed" || StartsWith(line, "CHAP authentication failed") ||
        StartsWith(line, "MS-CHAP authentication failed") ||
        StartsWith(line, "EAP: peer reports authentication failure") ||
        line == "Failed to authenticate ourselves to peer") {
        return kDialErrorAuthentication;
    }
    if (line == "No response to PAP authenticate-requests" ||
        line == "CHAP authentication timed out") {
        return kDialErrorTimeout;
    }
    return 0;
}

// chat's progress while it talks to the modem: the port is open by then.
bool IsChatProgress(std::string_view line) {
    return StartsWith(line, "abort on (") || StartsWith(line, "send (") ||
           StartsWith(line, "expect (") || StartsWith(line, "timeout set to ") ||
           StartsWith(line, "report (") || line == "Serial port initialized.";
}

bool IsDialCommand(std::string_view line) {
    // Nine characters reach just to the D: in "send (ATDT" the letters A, T and D lie at 6, 7 and
    // 8.
    if (!StartsWith(line, "send (") || line.size() < 9) {
        return false;
    }
    const auto upper = [](char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); };
    return upper(line[6]) == 'A' && upper(line[7]) == 'T' && upper(line[8]) == 'D';
}

// "Using interface ppp0", "Connect: ppp0 <--> /dev/ttyS0".
std::string InterfaceOf(std::string_view line) {
    if (StartsWith(line, "Using interface ")) {
        return std::string(Trim(line.substr(16)));
    }
    if (StartsWith(line, "Connect: ")) {
        const std::string_view rest = line.substr(9);
        return std::string(rest.substr(0, rest.find(' ')));
    }
    return {};
}

struct Milestone {
    int state;
    bool again;  // reported again when pppd reaches it again
};

Milestone MilestoneOf(std::string_view line) {
    // chat's many progress lines tell only that it got that far.
    if (IsDialCommand(line)) {
        return {kDialConnectDevice, false};
    }
    // Tested after the dial command, which also begins with "send (" and would otherwise count as
    // mere progress.
    if (IsChatProgress(line)) {
        return {kDialPortOpened, false};
    }
    if (line == "Serial connection established.") {
        return {kDialDeviceConnected, true};
    }
    if (StartsWith(line, "Connect: ")) {
        return {kDialAllDevicesConnected, true};
    }
    // pppd goes on to the network protocols as soon as authentication has succeeded.
    if (Contains(line, "authentication succeeded")) {
        return {kDialAuthProject, true};
    }
    // The two spaces after "local" are part of the text to match. This line gives only
    // kDialProjected; the remote address below is what counts as connected.
    if (StartsWith(line, "local  IP address ") || StartsWith(line, "local  LL address ")) {
        return {kDialProjected, true};
    }
    if (StartsWith(line, "remote IP address ") || StartsWith(line, "remote LL address ")) {
        return {kDialConnected, true};
    }
    return {-1, false};
}
}  // namespace

void CPppdOutput::Reach(int state, std::vector<int>& states) {
    const int to = StepIndex(state);
    const int from = StepIndex(m_nLastState);
    if (to <= from) {
        // m_nLastState stays at the furthest state, so a step back is reported but does not bring
        // in the states between a second time.
        states.push_back(state);  // again
    } else {
        // From kDialOpenPort to kDialDeviceConnected, say when chat logs nothing, this adds
        // kDialPortOpened and leaves out the optional kDialConnectDevice, so the caller gets 1 and
        // then 3.
        for (int i = from + 1; i < to; ++i) {
            if (kSteps[i].mandatory) {
                states.push_back(kSteps[i].state);
            }
        }
        states.push_back(state);
        m_nLastState = state;
    }
    m_bConnected = state == kDialConnected;
}

std::vector<int> CPppdOutput::ReadLine(std::string_view raw) {
    std::vector<int> states;
    const std::string_view line = Trim(raw);
    if (m_bConnected || line.empty()) {
        return states;
    }
    if (m_strInterface.empty()) {
        m_strInterface = InterfaceOf(line);
    }
    if (m_nReason == 0) {
        m_nReason = FailureReason(line);
    }
    const Milestone milestone = MilestoneOf(line);
    // After the dial command chat still logs lines such as "expect (CONNECT)"; they would lead
    // back to kDialPortOpened and are dropped here.
    if (milestone.state < 0 ||
        (!milestone.again && StepIndex(milestone.state) <= StepIndex(m_nLastState))) {
        return states;
    }
    // On a repeat Reach adds nothing in between, so kDialAuthenticated is reached explicitly: each
    // success gives 14 and then 10.
    if (milestone.state == kDialAuthProject) {
        Reach(kDialAuthenticated, states);
    }
    Reach(milestone.state, states);
    return states;
}

int CPppdOutput::ErrorForExit(int status) const {
    // A reason read from the log is more exact than the exit status: after BUSY the error is 676,
    // whatever the status.
    return m_nReason != 0 ? m_nReason : DialErrorForPppdExit(status);
}
