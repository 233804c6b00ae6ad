// tessivo-cli phonebook: the dial-up phonebook's entry names, as the network dialog lists them.
#include <cstdio>

#include "app/cli/Subcommand.h"
#include "dialup/DialService.h"

namespace {
int RunPhonebook(const std::vector<std::string>& args) {
    if (!args.empty()) {
        std::fprintf(stderr, "tessivo-cli phonebook: unexpected argument '%s'\n", args[0].c_str());
        return 1;
    }
    std::vector<std::string> names;
    if (!CreateDialService()->GetEntries(names)) {
        std::fprintf(stderr, "tessivo-cli phonebook: the dial-up phonebook cannot be read: %s\n",
                     DialServicePhonebookPlace().c_str());
        return 1;
    }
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
            "cannot be read.\n",
            RunPhonebook};
}
