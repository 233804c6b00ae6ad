#pragma once
// Offers a command to a chain of targets, first to last: the active child window's view, its
// frame, the main window, the application. The chain is asked for afresh on every call, so it
// follows the active window.
#include <functional>
#include <vector>

#include "framework/CmdTarget.h"

class CCommandRouter {
public:
    using Chain = std::function<std::vector<CCmdTarget*>()>;

    explicit CCommandRouter(Chain chain) : m_chain(std::move(chain)) {}

    // The first target with an update rule decides. Without a rule the command is enabled when
    // some target handles it and disabled when none does.
    CCmdUI Query(int id) const;
    // Runs the command unless its rule disables it; true when a handler ran.
    bool Execute(int id) const;

private:
    Chain m_chain;
};
