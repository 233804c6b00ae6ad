#include "app/DeviceClaim.h"

#include <unistd.h>

#include <QFile>
#include <QStringList>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/RuntimeFolder.h"

namespace {
// A file name for a device path: every byte but letters and digits as two hex digits.
std::string Escaped(const std::string& device) {
    static const char kHex[] = "0123456789abcdef";
    std::string name;
    for (unsigned char c : device) {
        if (std::isalnum(c) != 0) {
            name += static_cast<char>(c);
        } else {
            name += '_';
            name += kHex[c >> 4];
            name += kHex[c & 15];
        }
    }
    return name;
}
}  // namespace

std::unique_ptr<CDeviceClaim> CDeviceClaim::Take(const std::string& device,
                                                 const std::string& baseDir, std::string& heldBy) {
    std::unique_ptr<CDeviceClaim> claim(new CDeviceClaim);
    // One claim per user, whatever the base folder: in the session's folder, and in the user's
    // own, which a program started without the session (cron) finds too.
    QStringList dirs;
    for (const QString& dir : {SessionFolder(), FindUserFolder(true).strPath}) {
        if (!dir.isEmpty() && !dirs.contains(dir)) {
            dirs.append(dir);
        }
    }
    for (const QString& dir : dirs) {
        const std::string stem = dir.toStdString() + "/tessivo-device-" + Escaped(device);
        auto lock = std::make_unique<QLockFile>(QFile::decodeName((stem + ".lock").c_str()));
        const std::string ownerFile = stem + ".owner";
        if (!lock->tryLock(0)) {
            qint64 pid = 0;
            QString host, app;
            lock->getLockInfo(&pid, &host, &app);
            std::ifstream owner(ownerFile);
            std::string holderDir;
            std::getline(owner, holderDir);
            std::ostringstream text;
            text << "the Tessivo program of the base folder \""
                 << (holderDir.empty() ? std::string("(unknown)") : holderDir) << "\" (process "
                 << pid << ")";
            heldBy = text.str();
            return nullptr;  // what was taken in another folder is let go with the claim
        }
        std::ofstream(ownerFile, std::ios::trunc) << baseDir << "\n";
        claim->m_held.push_back({std::move(lock), ownerFile});
    }
    return claim;
}

CDeviceClaim::~CDeviceClaim() {
    for (const Held& held : m_held) {
        std::remove(held.strOwnerFile.c_str());
    }
}
