/*
 * Turns "Name|patterns|" filters into the form Qt's file dialogs take, runs those dialogs, and
 * opens files and addresses with the desktop. OpenWithDesktop checks first that a file exists and,
 * for a page, that there is a browser. That check runs on another thread while this one keeps
 * handling events, so callers must expect other window code to run before it returns.
 */
#include "app/ui/DesktopUi.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <future>

#include "app/TurnEvents.h"
#include "framework/UiThread.h"

namespace {
// Applies to the query and again to the wait after the kill, so a hanging query can cost about six
// seconds.
constexpr int kQueryMilliseconds = 3000;

// "Images (*.bmp;*.jpg)" with "*.bmp;*.jpg" becomes "Images (*.bmp *.BMP *.jpg *.JPG)". A pattern
// without letters, such as "*.*", is added once.
QString DialogEntry(const QString& name, const QString& patterns) {
    QStringList all;
    for (const QString& p : patterns.split(';', Qt::SkipEmptyParts)) {
        all << p.toLower();
        if (p.toUpper() != p.toLower()) {
            all << p.toUpper();
        }
    }
    all.removeDuplicates();
    // A name without a bracket is kept whole, since left() with -1 returns the full string.
    const QString title = name.left(name.indexOf('(')).trimmed();
    return title + " (" + all.join(' ') + ")";
}
}  // namespace

QString ToDialogFilter(const std::string& filter) {
    const QStringList entries = ToDialogFilters(filter);
    return entries.isEmpty() ? QString() : entries.front();
}

QStringList ToDialogFilters(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList entries;
    // Stops at an empty name, which the closing "||" leaves: "A|*.a||" splits into "A", "*.a" and
    // two empty parts, giving one entry.
    for (qsizetype i = 0; i + 1 < parts.size() && !parts[i].isEmpty(); i += 2) {
        entries << DialogEntry(parts[i], parts[i + 1]);
    }
    return entries;
}

std::optional<std::pair<std::string, int>> ChooseSavePath(QWidget* parent,
                                                          const std::string& filter, int initial) {
    const QStringList entries = ToDialogFilters(filter);
    // An initial index out of range leaves the choice of filter to the dialog.
    QString chosen = initial >= 0 && initial < entries.size() ? entries[initial] : QString();
    const QString path =
        QFileDialog::getSaveFileName(parent, "Save As", QString(), entries.join(";;"), &chosen);
    if (path.isEmpty()) {
        return std::nullopt;
    }
    // The entry counts from 0, and is -1 if the filter the dialog reports is none of those
    // offered.
    return std::make_pair(path.toStdString(), static_cast<int>(entries.indexOf(chosen)));
}

std::vector<std::string> CFileOpenDialog::Choose(QWidget* parent, const std::string& filter) {
    const QString dialogFilter = ToDialogFilter(filter);
    QString chosen = m_strLastFilter.isEmpty() ? dialogFilter : m_strLastFilter;
    const QStringList files =
        QFileDialog::getOpenFileNames(parent, "Open", QString(), dialogFilter, &chosen);
    if (!chosen.isEmpty()) {
        m_strLastFilter = chosen;
    }
    std::vector<std::string> paths;
    for (const QString& f : files) {
        paths.push_back(f.toStdString());
    }
    return paths;
}

bool HasWebBrowser() {
    if (!qEnvironmentVariableIsEmpty("BROWSER")) {
        return true;
    }
    const QString query = QStandardPaths::findExecutable("xdg-mime");
    if (!query.isEmpty()) {
        QProcess process;
        process.start(query, {"query", "default", "text/html"});
        // A query that hangs is taken as no answer, not waited for.
        if (process.waitForFinished(kQueryMilliseconds) &&
            !process.readAllStandardOutput().trimmed().isEmpty()) {
            return true;
        }
        // Reached after a timeout or an empty answer. The second wait lets the killed process end
        // before its QProcess is destroyed.
        process.kill();
        process.waitForFinished(kQueryMilliseconds);
    }
    // The browsers the open action falls back to.
    for (const char* browser :
         {"x-www-browser", "www-browser", "firefox", "firefox-esr", "chromium", "google-chrome",
          "epiphany", "konqueror", "falkon", "elinks", "links", "lynx", "w3m"}) {
        if (!QStandardPaths::findExecutable(browser).isEmpty()) {
            return true;
        }
    }
    return false;
}

bool HasWebBrowserOffUiThread() {
    // The desktop's answer can take seconds (xdg-mime): the window keeps turning meanwhile.
    auto answer = std::async(std::launch::async, [] {
        const bool found = HasWebBrowser();
        PostToUi([] {});  // wakes the loop below
        return found;
    });
    // A wait of zero seconds only asks whether the answer is there, so the event loop is not held
    // up.
    TurnEventsUntil(
        [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    return answer.get();
}

IAppHost::OpenResult OpenWithDesktop(const std::string& target) {
    const QString text = QString::fromStdString(target);
    const bool isAddress = text.contains("://");
    const QUrl url = isAddress ? QUrl(text) : QUrl::fromLocalFile(text);
    if (!isAddress && !QFileInfo::exists(text)) {
        return IAppHost::OpenResult::NotFound;
    }
    const bool isPage = isAddress || text.endsWith(".htm") || text.endsWith(".html");
    // The order matters: the slow browser query runs only for pages, and other files go straight
    // to the desktop.
    if (isPage && !HasWebBrowserOffUiThread()) {
        return isAddress ? IAppHost::OpenResult::Failed : IAppHost::OpenResult::NoApplication;
    }
    if (QDesktopServices::openUrl(url)) {
        return IAppHost::OpenResult::Ok;
    }
    return isAddress ? IAppHost::OpenResult::Failed : IAppHost::OpenResult::NoApplication;
}
