#pragma once
// Keeps every status text shown.
#include <string>
#include <vector>

#include "framework/StatusText.h"

class CStatusRecorder : public IStatusText {
public:
    void SetStatusText(const std::string& text) override { m_texts.push_back(text); }
    std::vector<std::string> m_texts;
};
