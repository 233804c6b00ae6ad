/*
 * Chooses the dialler backend from one environment variable, where an empty value counts as unset.
 * Both functions read it anew, so it must not change between the calls, or the place named would
 * not fit the dialler.
 */
#include "dialup/DialService.h"

#include <cstdlib>

#include "dialup/PppdDialer.h"
#include "dialup/ScriptedDialer.h"

namespace {
const char* DialScript() {
    const char* script = std::getenv("TESSIVO_DIAL_SCRIPT");
    return script != nullptr && *script != '\0' ? script : nullptr;
}
}  // namespace

std::unique_ptr<IDialer> CreateDialService() {
    if (const char* script = DialScript()) {
        return std::make_unique<CScriptedDialer>(script);
    }
    return std::make_unique<CPppdDialer>();
}

std::string DialServicePhonebookPlace() {
    if (const char* script = DialScript()) {
        return script;
    }
    return CPppdConfig::FromEnvironment().m_strPeersDir;
}
