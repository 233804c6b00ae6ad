/*
 * Walks the chain for the first target that answers, skipping null ones; Execute asks Query first,
 * so a disabled command reaches no handler.
 */
#include "framework/CommandRouter.h"

CCmdUI CCommandRouter::Query(int id) const {
    CCmdUI ui(id);
    const std::vector<CCmdTarget*> chain = m_chain();
    for (CCmdTarget* target : chain) {
        if (target != nullptr && target->OnUpdateCmdUI(ui)) {
            return ui;
        }
    }
    bool handled = false;
    for (CCmdTarget* target : chain) {
        if (target != nullptr && target->HasCommand(id)) {
            handled = true;
            break;
        }
    }
    // Reached only when no target has an update rule; a rule's answer has already been returned
    // above.
    ui.Enable(handled);
    return ui;
}

bool CCommandRouter::Execute(int id) const {
    if (!Query(id).m_bEnabled) {
        return false;
    }
    for (CCmdTarget* target : m_chain()) {
        if (target != nullptr && target->OnCmdMsg(id)) {
            return true;
        }
    }
    return false;
}
