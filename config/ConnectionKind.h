#pragma once
// The connection kind the "Use RAS" setting names, one rule for the checks and the sends: any
// value but 0 is a dial-up line, so that a value a check lets through is never sent otherwise.
#include <cstdint>

inline bool UsesDialUpConnection(int32_t useRas) {
    return useRas != 0;
}
