#include "app/ui/DesktopUi.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

QString ToDialogFilter(const std::string& filter) {
    const QString text = QString::fromStdString(filter);
    const QString name = text.section('|', 0, 0);
    const QString patterns = text.section('|', 1, 1);
    QStringList all;
    for (const QString& p : patterns.split(';', Qt::SkipEmptyParts)) {
        all << p << p.toUpper();
    }
    const QString title = name.left(name.indexOf('(')).trimmed();
    return title + " (" + all.join(' ') + ")";
}

std::vector<std::string> CFileOpenDialog::Choose(QWidget* parent, const std::string& filter) {
    const QString dialogFilter = ToDialogFilter(filter);
    QString chosen = m_lastFilter.isEmpty() ? dialogFilter : m_lastFilter;
    const QStringList files =
        QFileDialog::getOpenFileNames(parent, "Open", QString(), dialogFilter, &chosen);
    if (!chosen.isEmpty()) {
        m_lastFilter = chosen;
    }
    std::vector<std::string> paths;
    for (const QString& f : files) {
        paths.push_back(f.toStdString());
    }
    return paths;
}

IAppHost::OpenResult OpenWithDesktop(const std::string& target) {
    const QString text = QString::fromStdString(target);
    const bool isAddress = text.contains("://");
    const QUrl url = isAddress ? QUrl(text) : QUrl::fromLocalFile(text);
    if (!isAddress && !QFileInfo::exists(text)) {
        return IAppHost::OpenResult::NotFound;
    }
    if (QDesktopServices::openUrl(url)) {
        return IAppHost::OpenResult::Ok;
    }
    return isAddress ? IAppHost::OpenResult::Failed : IAppHost::OpenResult::NoApplication;
}
