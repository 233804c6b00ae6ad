#pragma once
// Answers message boxes from a script and keeps every request, from any thread.
#include <deque>
#include <mutex>
#include <vector>

#include "framework/Prompt.h"

class CPromptRecorder : public IPrompt {
public:
    MsgResult Show(const PromptRequest& request) override;

    // The next boxes get these answers, in order; after that each box gets its first button.
    void Answer(MsgResult result);
    std::vector<PromptRequest> Requests() const;
    std::vector<std::string> Texts() const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::deque<MsgResult> m_answers;
    std::vector<PromptRequest> m_requests;
};
