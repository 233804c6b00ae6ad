#include "app/cli/StderrPrompt.h"

#include <cstdio>

MsgResult CStderrPrompt::Show(const PromptRequest& request) {
    std::fprintf(stderr, "%s\n", request.text.c_str());
    return SafeAnswer(request.buttons);
}
