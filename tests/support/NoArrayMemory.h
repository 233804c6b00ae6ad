#pragma once
// While one of these lives, every nothrow array allocation of its thread fails, as when memory
// runs out: the path that the image code takes when its working buffers cannot be had.
class CNoArrayMemory {
public:
    CNoArrayMemory();
    ~CNoArrayMemory();
    CNoArrayMemory(const CNoArrayMemory&) = delete;
    CNoArrayMemory& operator=(const CNoArrayMemory&) = delete;
};
