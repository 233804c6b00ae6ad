#pragma once
// Keeps every status text shown, and the reason given with each failure.
#include <string>
#include <vector>

#include "framework/StatusText.h"

class CStatusRecorder : public IStatusText {
public:
    void SetStatusText(const std::string& text) override { m_texts.push_back(text); }
    void SetErrorStatus(const std::string& text, const std::string& reason) override {
        m_texts.push_back(text);
        m_reasons.push_back(reason);
    }
    std::vector<std::string> m_texts;
    std::vector<std::string> m_reasons;
};
