#pragma once
// The main window's menu bar and the shortcuts that no entry shows.
#include <vector>

#include "framework/MenuTemplate.h"

const std::vector<MenuItem>& MainMenu();
const std::vector<Accelerator>& MainAccelerators();
