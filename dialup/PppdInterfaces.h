#pragma once
// The ppp network interfaces that are up, as the kernel lists them in sysfs.
#include <string>
#include <vector>

// Names in sorted order; false when netDir (normally /sys/class/net) cannot be read.
bool ListPppInterfacesUp(const std::string& netDir, std::vector<std::string>& names);
