#pragma once
// The dial-up phonebook as the Network Configuration dialog lists it. The application core
// implements it on the dial-up service.
#include <string>
#include <vector>

class IPhonebookSource {
public:
    virtual ~IPhonebookSource() = default;
    // Whether the dial-up service can be used; when not, the service has told the user why.
    virtual bool IsServiceAvailable() = 0;
    // Entry names in the service's order; false when the phonebook cannot be read.
    virtual bool GetEntries(std::vector<std::string>& names) = 0;
};
