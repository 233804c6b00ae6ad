#include "app/HelpPages.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "resources/Resources.h"

bool InstallHelpPages(const std::string& folder, std::string* error) {
    InitTessivoResources();
    // The folder is bytes, as the base folder is: a QString path would not keep a Latin-1 name.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec)) {
        *error = "cannot create the folder " + folder;
        return false;
    }
    QDirIterator pages(":/help", QDir::Files);
    while (pages.hasNext()) {
        const QString page = pages.next();
        QFile in(page);
        if (!in.open(QIODevice::ReadOnly)) {
            *error = "cannot read " + page.toStdString();
            return false;
        }
        const QByteArray text = in.readAll();
        const std::string path = folder + "/" + QFileInfo(page).fileName().toStdString();
        std::ifstream current(path, std::ios::binary);
        const std::string old((std::istreambuf_iterator<char>(current)),
                              std::istreambuf_iterator<char>());
        if (current && old == text.toStdString()) {
            continue;  // already this program's page: nothing is rewritten at each start
        }
        // Written beside it and renamed over it, so a page is never half there.
        const std::string temp = path + ".new";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out.write(text.constData(), text.size());
            out.close();
            if (!out) {
                std::filesystem::remove(temp, ec);
                *error = "cannot write " + path;
                return false;
            }
        }
        std::filesystem::rename(temp, path, ec);
        if (ec) {
            std::filesystem::remove(temp, ec);
            *error = "cannot write " + path;
            return false;
        }
    }
    return true;
}
