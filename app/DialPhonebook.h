#pragma once
// The Network Configuration dialog's phonebook: the entries of the dial-up service the program
// dials with.
#include <memory>

#include "dialup/Dialer.h"
#include "shell/PhonebookSource.h"

class IPrompt;

class CDialPhonebook : public IPhonebookSource {
public:
    // dialer: the dial-up service (the program's own unless given).
    explicit CDialPhonebook(IPrompt& prompt, std::unique_ptr<IDialer> dialer = nullptr);
    ~CDialPhonebook() override;

    bool IsServiceAvailable() override;
    bool GetEntries(std::vector<std::string>& names) override;

    static const char* const kNotAvailable;

private:
    IPrompt& m_prompt;
    std::unique_ptr<IDialer> m_pDialer;
};
