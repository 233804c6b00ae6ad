#pragma once
// Message boxes, as every layer asks for them. The desktop program answers through
// CPromptService (framework/ui); tests through a recorder.
#include <string>

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgIcon { None, Stop, Question, Information };
enum class MsgResult { Ok, Cancel, Yes, No };

struct PromptRequest {
    std::string text;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
    // Empty: the application's own title.
    std::string caption;
};

// The answer a box gives when nobody may answer it: the button that does no harm.
inline MsgResult SafeAnswer(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::Ok:
            return MsgResult::Ok;
        case MsgButtons::OkCancel:
            return MsgResult::Cancel;
        case MsgButtons::YesNo:
            return MsgResult::No;
        case MsgButtons::YesNoCancel:
            return MsgResult::Cancel;
    }
    return MsgResult::Ok;
}

class IPrompt {
public:
    virtual ~IPrompt() = default;
    // Modal: returns when the box is answered. Callable from any thread.
    virtual MsgResult Show(const PromptRequest& request) = 0;

    MsgResult Message(const std::string& text, MsgButtons buttons = MsgButtons::Ok,
                      MsgIcon icon = MsgIcon::None, const std::string& caption = {}) {
        return Show(PromptRequest{text, buttons, icon, caption});
    }
};
