#pragma once
// The process's peak resident size, for tests that hold code to a memory bound.
#include <fstream>
#include <string>

// In KiB (VmHWM).
inline long PeakResidentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

// Starts the peak afresh from the current size, where the kernel allows it; without that the
// peak only grows, which still shows any growth of what is measured next.
inline void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}
