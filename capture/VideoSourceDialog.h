#pragma once
// The video-source dialog without widgets: the source's settings, each changed on the device
// as soon as it is moved, as a camera's own dialog does.
#include <string>
#include <vector>

#include "capture/CaptureDriver.h"

class CVideoSourceDialog {
public:
    explicit CVideoSourceDialog(ICaptureDriver& driver);

    const std::vector<CaptureControl>& Controls() const { return m_controls; }
    // False with the driver's message in Error(); the shown values are read back either way.
    bool SetValue(int control, int value);
    const std::string& Error() const { return m_strError; }

private:
    ICaptureDriver& m_driver;
    std::vector<CaptureControl> m_controls;
    std::string m_strError;
};
