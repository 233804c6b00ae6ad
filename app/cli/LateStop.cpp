// Apart from HeadlessSending.cpp, which snap's module shares: the sends' manager brings libcurl
// and some twenty-five libraries of its own that snap would load for nothing.
#include "app/cli/HeadlessSending.h"
#include "transfer/ConnectionManager.h"

void LateStop::operator()() const {
    if (pManager != nullptr) {
        pManager->StopSending();
    }
}
