#include "app/HelpPages.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "resources/Resources.h"

bool InstallHelpPages(const std::string& folder, std::string* error) {
    InitTessivoResources();
    const QString target = QString::fromStdString(folder);
    if (!QDir().mkpath(target)) {
        *error = "cannot create the folder " + folder;
        return false;
    }
    QDirIterator pages(":/help", QDir::Files);
    while (pages.hasNext()) {
        const QString page = pages.next();
        QFile in(page);
        const QString path = target + "/" + QFileInfo(page).fileName();
        if (!in.open(QIODevice::ReadOnly)) {
            *error = "cannot read " + page.toStdString();
            return false;
        }
        const QByteArray text = in.readAll();
        QFile current(path);
        if (current.open(QIODevice::ReadOnly) && current.readAll() == text) {
            continue;  // already this program's page: nothing is rewritten at each start
        }
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(text) < 0 || !out.commit()) {
            *error = "cannot write " + out.fileName().toStdString();
            return false;
        }
    }
    return true;
}
