#pragma once
// The desktop's file-open dialog and "open" action.
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/AppHost.h"

class QWidget;

// A filter of the form "Name (*.a;*.b)|*.a;*.b||" as the dialog takes it ("Name (*.a *.b)"),
// with the capital endings added, since names here are case-sensitive.
QString ToDialogFilter(const std::string& filter);
// Every entry of a filter of several "Name|patterns|" pairs, in its order.
QStringList ToDialogFilters(const std::string& filter);

// The save-file dialog with the filters of `filter`, offering entry `initial` first; the chosen
// path and entry, or none when cancelled.
std::optional<std::pair<std::string, int>> ChooseSavePath(QWidget* parent,
                                                          const std::string& filter, int initial);

class CFileOpenDialog {
public:
    // Several files may be chosen; the filter chosen is kept for the next time in this run.
    std::vector<std::string> Choose(QWidget* parent, const std::string& filter);

private:
    QString m_strLastFilter;
};

// Whether the desktop's open action has a web browser to show a page in: one associated with
// HTML, the one $BROWSER names, or one of the usual browsers on the search path. Without it the
// open action would start, find nothing and say nothing.
bool HasWebBrowser();
// The same on a thread of its own, the window's event loop turning until the answer is there.
bool HasWebBrowserOffUiThread();

IAppHost::OpenResult OpenWithDesktop(const std::string& target);
