#pragma once
// The state an update rule gives a command: enabled, check mark, and (for status panes) a text.
#include <optional>
#include <string>

class CCmdUI {
public:
    explicit CCmdUI(int id) : m_nID(id) {}

    void Enable(bool enable = true) { m_bEnabled = enable; }
    void SetCheck(int check = 1) { m_nCheck = check; }
    void SetText(const std::string& text) { m_strText = text; }

    int m_nID;
    bool m_bEnabled = true;
    int m_nCheck = 0;
    std::optional<std::string> m_strText;
};
