#include "config/RecordFolder.h"

#include <QSaveFile>
#include <QString>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    return QString::compare(QString::fromStdString(a), QString::fromStdString(b),
                            Qt::CaseInsensitive) == 0;
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
    const int order =
        QString::compare(QString::fromStdString(a), QString::fromStdString(b), Qt::CaseInsensitive);
    // Names that differ only in letter case keep a fixed order.
    return order != 0 ? order < 0 : a < b;
}

namespace {

bool EndsWithIgnoringCase(const std::string& name, const std::string& ending) {
    return name.size() >= ending.size() &&
           EqualIgnoringCase(name.substr(name.size() - ending.size()), ending);
}

// Plain files, and names whose file cannot be reached (a dangling link) so that loading reports
// them; never folders, nor pipes and devices, whose reading could block.
bool IsFileToLoad(const fs::directory_entry& entry) {
    std::error_code ec;
    const fs::file_status status = entry.status(ec);
    switch (status.type()) {
        case fs::file_type::regular:
        case fs::file_type::not_found:
        case fs::file_type::none:
            return true;
        default:
            return false;
    }
}
}  // namespace

CRecordFolder::CRecordFolder(std::string dir, std::string extension, bool ownerOnly)
    : m_dir(std::move(dir)), m_extension(std::move(extension)), m_ownerOnly(ownerOnly) {}

std::string CRecordFolder::PathOf(const std::string& name) const {
    return m_dir + "/" + name + m_extension;
}

std::vector<std::string> CRecordFolder::List() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(m_dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (EndsWithIgnoringCase(name, m_extension) && IsFileToLoad(*it)) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end(), LessIgnoringCase);
    return names;
}

bool CRecordFolder::IsUsableName(const std::string& name) {
    // The name becomes part of a path: a separator would reach into another folder.
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool CRecordFolder::ReadFile(const std::string& path, std::string& content) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) {
        return false;
    }
    content = std::move(bytes).str();
    return true;
}

bool CRecordFolder::Write(const std::string& name, const std::string& content) const {
    if (!IsUsableName(name)) {
        return false;
    }
    QSaveFile file(QString::fromStdString(PathOf(name)));
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // Set on the temporary file before anything is written to it.
    if (m_ownerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    if (file.write(content.data(), static_cast<qint64>(content.size())) !=
            static_cast<qint64>(content.size()) ||
        !file.commit()) {
        return false;
    }
    RemoveOtherSpellings(name + m_extension);
    return true;
}

void CRecordFolder::RemoveOtherSpellings(const std::string& fileName) const {
    std::error_code ec;
    for (fs::directory_iterator it(m_dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string other = it->path().filename().string();
        if (other != fileName && EqualIgnoringCase(other, fileName)) {
            std::error_code removeError;
            fs::remove(it->path(), removeError);
        }
    }
}
