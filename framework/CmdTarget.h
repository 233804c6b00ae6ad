#pragma once
// Something that can handle commands by id and give their update rules. Handlers are registered
// in the constructor of the derived class, the way a message map would list them.
#include <functional>
#include <map>

#include "framework/CmdUI.h"

class CCmdTarget {
public:
    using Handler = std::function<void(int id)>;
    using UpdateRule = std::function<void(CCmdUI&)>;

    virtual ~CCmdTarget() = default;

    // Runs the handler of id; false when this target has none.
    virtual bool OnCmdMsg(int id);
    // Runs the update rule of id on ui; false when this target has none.
    virtual bool OnUpdateCmdUI(CCmdUI& ui);
    bool HasCommand(int id) const;

protected:
    void OnCommand(int id, std::function<void()> handler);
    void OnCommandRange(int first, int last, Handler handler);
    void OnUpdate(int id, UpdateRule rule);
    void OnUpdateRange(int first, int last, UpdateRule rule);

private:
    template <class F>
    static const F* Lookup(const std::map<int, F>& single,
                           const std::map<std::pair<int, int>, F>& ranges, int id);

    std::map<int, Handler> m_commands;
    std::map<std::pair<int, int>, Handler> m_commandRanges;
    std::map<int, UpdateRule> m_updates;
    std::map<std::pair<int, int>, UpdateRule> m_updateRanges;
};
