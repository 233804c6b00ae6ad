#pragma once
// The buttons of the main window's toolbars: both toolbar resources list the same items, with a
// picture each, 32 × 32 in the large one and 16 × 16 in the small one.
#include <string>
#include <vector>

// Command ids in button order; 0 is a separator.
const std::vector<int>& ToolbarButtons();
// The label a button carries on the text-button toolbar; empty for an id with no button.
std::string ToolbarLabel(int id);
// The ":/" path of the button's picture at the given size (16 or 32); empty for no button.
std::string ToolbarPicture(int id, int size);
