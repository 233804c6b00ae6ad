#include "app/cli/StderrPrompt.h"

#include <cstdio>

MsgResult CStderrPrompt::Show(const PromptRequest& request) {
    std::fprintf(stderr, "%s\n", request.text.c_str());
    switch (request.buttons) {
        case MsgButtons::Ok:
            return MsgResult::Ok;
        case MsgButtons::OkCancel:
            return MsgResult::Cancel;
        case MsgButtons::YesNo:
            return MsgResult::No;
    }
    return MsgResult::Ok;
}
