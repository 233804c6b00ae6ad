#include "app/cli/StderrPrompt.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "framework/VisibleText.h"

MsgResult CStderrPrompt::Show(const PromptRequest& request) {
    // The box's lines stay lines, but what a line quotes (a file name, a server's reply) cannot
    // steer the terminal.
    const std::string_view text = request.text;
    std::string out;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        out += VisibleText(text.substr(start, end == std::string_view::npos ? end : end - start));
        out += '\n';
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    std::fputs(out.c_str(), stderr);
    return SafeAnswer(request.buttons);
}
