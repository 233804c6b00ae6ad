#pragma once
// Message boxes of a command without windows: the text goes to standard error, and a question
// gets the answer that changes nothing (Cancel, No).
#include "framework/Prompt.h"

class CStderrPrompt : public IPrompt {
public:
    MsgResult Show(const PromptRequest& request) override;
};
