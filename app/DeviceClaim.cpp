#include "app/DeviceClaim.h"

#include <unistd.h>

#include <QFile>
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
    const QString dir = PrivateRuntimeFolder(true);
    if (dir.isEmpty()) {
        return claim;
    }
    const std::string stem = dir.toStdString() + "/tessivo-device-" + Escaped(device);
    claim->m_pLock = std::make_unique<QLockFile>(QFile::decodeName((stem + ".lock").c_str()));
    claim->m_strOwnerFile = stem + ".owner";
    if (!claim->m_pLock->tryLock(0)) {
        qint64 pid = 0;
        QString host, app;
        claim->m_pLock->getLockInfo(&pid, &host, &app);
        std::ifstream owner(claim->m_strOwnerFile);
        std::string holderDir;
        std::getline(owner, holderDir);
        std::ostringstream text;
        text << "the Tessivo program of the base folder \""
             << (holderDir.empty() ? std::string("(unknown)") : holderDir) << "\" (process " << pid
             << ")";
        heldBy = text.str();
        claim->m_strOwnerFile.clear();
        return nullptr;
    }
    std::ofstream(claim->m_strOwnerFile, std::ios::trunc) << baseDir << "\n";
    return claim;
}

CDeviceClaim::~CDeviceClaim() {
    if (!m_strOwnerFile.empty()) {
        std::remove(m_strOwnerFile.c_str());
    }
}
