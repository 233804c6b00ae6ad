/*
 * Records each request, then replies with the next scripted answer. One mutex guards both lists,
 * as boxes may come from other threads than the test's.
 */
#include "tests/support/PromptRecorder.h"

MsgResult CPromptRecorder::Show(const PromptRequest& request) {
    std::lock_guard lock(m_mutex);
    m_requests.push_back(request);
    if (!m_answers.empty()) {
        MsgResult answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    // With no answer left, boxes that offer Yes get Yes and the rest get Ok.
    const bool yes =
        request.buttons == MsgButtons::YesNo || request.buttons == MsgButtons::YesNoCancel;
    return yes ? MsgResult::Yes : MsgResult::Ok;
}

void CPromptRecorder::Answer(MsgResult result) {
    std::lock_guard lock(m_mutex);
    m_answers.push_back(result);
}

std::vector<PromptRequest> CPromptRecorder::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::vector<std::string> CPromptRecorder::Texts() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> texts;
    for (const auto& r : m_requests) {
        texts.push_back(r.text);
    }
    return texts;
}

void CPromptRecorder::Clear() {
    std::lock_guard lock(m_mutex);
    m_requests.clear();
    // Unused answers go too, so none leaks into a later box.
    m_answers.clear();
}
