#pragma once
// A menu described as data: the framework builds it into menus and actions on command ids.
#include <string>
#include <vector>

struct MenuItem {
    // 0 with an empty text: a separator; 0 with children: a pop-up.
    int id = 0;
    // The entry's text; a shortcut follows a tab, as in "Single &Frame\tCtrl+F".
    std::string text;
    std::vector<MenuItem> children;

    static MenuItem Separator() { return {}; }
    static MenuItem Popup(std::string title, std::vector<MenuItem> items) {
        return {0, std::move(title), std::move(items)};
    }
    bool IsSeparator() const { return id == 0 && text.empty(); }
    bool IsPopup() const { return id == 0 && !text.empty(); }
};

// A shortcut that no menu entry shows (the help keys, for example).
struct Accelerator {
    int id;
    std::string keys;
};
