#pragma once
// The dial-up service the program uses: the scripted one named by TESSIVO_DIAL_SCRIPT when that
// is set (tests, demonstrations), else pppd.
#include <memory>
#include <string>

#include "dialup/Dialer.h"

std::unique_ptr<IDialer> CreateDialService();

// Where the service's phonebook lies, for messages.
std::string DialServicePhonebookPlace();
