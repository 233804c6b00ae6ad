/*
 * Keeps command handlers and update rules in maps by single id and by id range, both searched
 * through Lookup. Registering the same id or the same range again replaces what was there.
 */
#include "framework/CmdTarget.h"

template <class F>
const F* CCmdTarget::Lookup(const std::map<int, F>& single,
                            const std::map<std::pair<int, int>, F>& ranges, int id) {
    if (auto it = single.find(id); it != single.end()) {
        return &it->second;
    }
    // Both ends are included, and ranges are tried by lowest first id, then lowest last: with
    // 100-199 and 150-160 registered, 155 goes to 100-199.
    for (const auto& [range, f] : ranges) {
        if (id >= range.first && id <= range.second) {
            return &f;
        }
    }
    return nullptr;
}

bool CCmdTarget::OnCmdMsg(int id) {
    const Handler* handler = Lookup(m_commands, m_commandRanges, id);
    if (handler == nullptr) {
        return false;
    }
    // Copy: a handler may replace the target's handlers (or destroy a window) while it runs.
    Handler run = *handler;
    run(id);
    return true;
}

bool CCmdTarget::OnUpdateCmdUI(CCmdUI& ui) {
    const UpdateRule* rule = Lookup(m_updates, m_updateRanges, ui.m_nID);
    if (rule == nullptr) {
        return false;
    }
    (*rule)(ui);
    return true;
}

bool CCmdTarget::HasCommand(int id) const {
    return Lookup(m_commands, m_commandRanges, id) != nullptr;
}

void CCmdTarget::OnCommand(int id, std::function<void()> handler) {
    // Wrapped to fit Handler; the id is dropped because the handler serves just this one.
    m_commands[id] = [h = std::move(handler)](int) { h(); };
}

void CCmdTarget::OnCommandRange(int first, int last, Handler handler) {
    m_commandRanges[{first, last}] = std::move(handler);
}

void CCmdTarget::OnUpdate(int id, UpdateRule rule) {
    m_updates[id] = std::move(rule);
}

void CCmdTarget::OnUpdateRange(int first, int last, UpdateRule rule) {
    m_updateRanges[{first, last}] = std::move(rule);
}
