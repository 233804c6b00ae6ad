#pragma once
// A capture device taken by one running program of this user, so that two cameras' programs
// never read the same device: a lock file per device in the session's runtime folder and in the
// user's own (see app/RuntimeFolder.h), with the base folder and process of its holder beside it
// for the message of the one that comes second.
#include <QLockFile>
#include <memory>
#include <string>
#include <vector>

class CDeviceClaim {
public:
    // Takes the device for the program of baseDir; null, with who holds it in heldBy, when
    // another program has it. A program that died leaves a lock that is taken over. Without a
    // private folder nothing is guarded and the claim is granted.
    static std::unique_ptr<CDeviceClaim> Take(const std::string& device, const std::string& baseDir,
                                              std::string& heldBy);
    ~CDeviceClaim();
    CDeviceClaim(const CDeviceClaim&) = delete;
    CDeviceClaim& operator=(const CDeviceClaim&) = delete;

private:
    CDeviceClaim() = default;

    struct Held {
        std::unique_ptr<QLockFile> pLock;
        std::string strOwnerFile;
    };
    std::vector<Held> m_held;
};
