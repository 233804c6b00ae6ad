#pragma once
// The phonebook of the pppd dialler: one entry per plain file in the peers folder, named after
// the file; the number and user name saved with an entry come from its peer file and the chat
// script that the peer's connect command runs.
#include <string>
#include <vector>

#include "dialup/Dialer.h"

class CPhonebook {
public:
    explicit CPhonebook(std::string peersDir) : m_strPeersDir(std::move(peersDir)) {}

    // A name that pppd's "call" takes as a peer and nothing else: not empty, not an option, not
    // hidden, no folder, no control characters.
    static bool IsValidEntryName(const std::string& name);
    // Files in the peers folder that are not entries: backups and package-manager leftovers.
    static bool IsBackupName(const std::string& name);

    // Entry names sorted by name, letter case ignored first; false when the folder cannot be
    // read.
    bool GetEntries(std::vector<std::string>& names) const;
    bool HasEntry(const std::string& entry) const;
    // False when the entry is not there or its peer file cannot be read. A chat script that
    // cannot be read only leaves the number empty.
    bool GetDialParams(const std::string& entry, CDialParams& params) const;

    const std::string& PeersDir() const { return m_strPeersDir; }

private:
    std::string m_strPeersDir;
};
