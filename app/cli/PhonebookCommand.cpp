// tessivo-cli phonebook: the dial-up phonebook's entry names, as the network dialog lists them.
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "app/cli/Subcommand.h"
#include "dialup/DialService.h"

namespace {
// What a user can do about a phonebook that cannot be read; empty when nothing can be said.
std::string PhonebookHint(const std::string& place) {
    // Looks at the place itself after a failed read and picks a hint from what it finds. The tests
    // run in order: the group can only be named once stat has filled info.
    struct stat info {};
    if (stat(place.c_str(), &info) != 0) {
        return "it does not exist: the dial-up connections are pppd's peers (Debian package ppp)";
    }
    // A folder needs both rights, reading to list its names and execute to reach the files in it.
    // A plain file needs reading alone.
    if (access(place.c_str(), S_ISDIR(info.st_mode) ? R_OK | X_OK : R_OK) != 0) {
        const group* owner = getgrgid(info.st_gid);
        // A group id without an entry in the group database gives null, and the number is shown
        // instead: id 1005 becomes '1005'. The name is copied because getgrgid returns storage
        // that later calls may overwrite.
        const std::string name = owner != nullptr ? owner->gr_name : std::to_string(info.st_gid);
        return "only the members of the group '" + name + "' may read it: add your user with\n" +
               "'sudo adduser $USER " + name + "', then log in again";
    }
    // The place exists and can be read, so the failure has another cause and the caller prints no
    // hint.
    return "";
}

int RunPhonebook(const std::vector<std::string>& args) {
    if (!args.empty()) {
        std::fprintf(stderr, "tessivo-cli phonebook: unexpected argument '%s'\n", args[0].c_str());
        return 1;
    }
    std::vector<std::string> names;
    // The service is a temporary that lives only for this statement; the names stay, as they are
    // in the caller's vector.
    if (!CreateDialService()->GetEntries(names)) {
        const std::string place = DialServicePhonebookPlace();
        std::fprintf(stderr, "tessivo-cli phonebook: the dial-up phonebook cannot be read: %s\n",
                     place.c_str());
        if (const std::string hint = PhonebookHint(place); !hint.empty()) {
            std::fprintf(stderr, "%s\n", hint.c_str());
        }
        return 1;
    }
    // A phonebook that can be read but has no entries prints nothing and still returns 0, so empty
    // output is not a failure.
    for (const std::string& name : names) {
        std::printf("%s\n", name.c_str());
    }
    return 0;
}
}  // namespace

Subcommand PhonebookCommand() {
    return {"phonebook", "list the dial-up phonebook's entries",
            "tessivo-cli phonebook\n\n"
            "Prints the name of each dial-up phonebook entry, one a line, in the order the\n"
            "program offers them: the pppd peers in $TESSIVO_PPP_PEERS (normally\n"
            "/etc/ppp/peers), one per plain file, sorted by name with letter case ignored;\n"
            "hidden files, backups (NAME~, .bak, .old, .orig, .rej, .swp, .tmp) and package\n"
            "leftovers (.dpkg-*, .ucf-*) are left out. With $TESSIVO_DIAL_SCRIPT set, the\n"
            "entries of that scripted dial-up service instead. Fails when the phonebook\n"
            "cannot be read, saying what to do: on Debian the peers are readable by the\n"
            "members of the group dip only ('sudo adduser $USER dip', then log in again).\n",
            RunPhonebook};
}
