/*
 * Passes phonebook queries on to a dialer, either the one handed in or the program's own service,
 * and tells the user when that service is unavailable.
 */
#include "app/DialPhonebook.h"

#include "dialup/DialService.h"
#include "dialup/Dialer.h"
#include "framework/Prompt.h"

const char* const CDialPhonebook::kNotAvailable =
    "The dial-up service (pppd) could not be found.  Perhaps you don't have\n"
    "the ppp package installed.  Or you are\n"
    "using a local network and should configure this\n"
    "in 'Network...'";

// The dialer is owned from here on, but the prompt is only referenced and must outlive this
// object.
CDialPhonebook::CDialPhonebook(IPrompt& prompt, std::unique_ptr<IDialer> dialer)
    : m_prompt(prompt), m_pDialer(dialer ? std::move(dialer) : CreateDialService()) {}

CDialPhonebook::~CDialPhonebook() = default;

bool CDialPhonebook::IsServiceAvailable() {
    if (m_pDialer->IsAvailable()) {
        return true;
    }
    m_prompt.Message(kNotAvailable);
    return false;
}

bool CDialPhonebook::GetEntries(std::vector<std::string>& names) {
    return m_pDialer->GetEntries(names);
}
