#pragma once
// The main window's menu bar and the shortcuts that no entry shows.
#include <vector>

#include "framework/MenuTemplate.h"

const std::vector<MenuItem>& MainMenu();
const std::vector<Accelerator>& MainAccelerators();
// The live-video window's pop-up menu and the still-image view's.
const std::vector<MenuItem>& VideoPopupMenu();
const std::vector<MenuItem>& PhotoViewPopupMenu();
