#pragma once
// How the live-video window reaches its device without waiting for it: work runs on the device's
// own thread, one request after the other in the order asked, and its answer runs afterwards on
// the thread that asked. The status as last read is at hand at any time.
#include <functional>
#include <string>
#include <vector>

#include "capture/CaptureDriver.h"

struct DriverDescription {
    std::string description;
    std::string version;
};

// The drivers a driver lists, in its order (at most kMaxDrivers).
std::vector<DriverDescription> ListDriverDescriptions(const ICaptureDriver& driver);

class IDeviceRequests {
public:
    virtual ~IDeviceRequests() = default;
    virtual void Request(std::function<void(ICaptureDriver&)> work,
                         std::function<void()> answer) = 0;
    // False before a driver answered its status.
    virtual bool LastStatus(CaptureStatus* status) const = 0;
    // Known from the start: the driver list does not change while the program runs.
    virtual std::vector<DriverDescription> Drivers() const = 0;
};

// Work and answer at once on the calling thread: for a driver that never waits (a fake camera).
class CInlineRequests : public IDeviceRequests {
public:
    explicit CInlineRequests(ICaptureDriver& driver) : m_driver(driver) {}
    void Request(std::function<void(ICaptureDriver&)> work, std::function<void()> answer) override {
        work(m_driver);
        if (answer) {
            answer();
        }
    }
    bool LastStatus(CaptureStatus* status) const override { return m_driver.GetStatus(status); }
    std::vector<DriverDescription> Drivers() const override {
        return ListDriverDescriptions(m_driver);
    }

private:
    ICaptureDriver& m_driver;
};
