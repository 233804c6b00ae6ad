#pragma once
// View > Activity Log: the log of this run as it grows, the newest line in view and the time
// each line arrived beside it, with search, copy, the base folder opened on the desktop, and the
// previous run's log a choice away.
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class CActivityLogModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

class CActivityLogWindow : public QWidget {
    Q_OBJECT
public:
    using OpenFolder = std::function<void(const std::string& folder)>;

    // baseDir: where the log lies. The window follows this run's log from its making on, shown
    // or not, so a line's arrival time is known whenever the window is opened.
    CActivityLogWindow(const std::string& baseDir, OpenFolder openFolder,
                       QWidget* parent = nullptr);

    // Shows this run (false) or the previous run (true).
    void ShowRun(bool previous);
    // The next (or previous) line after the selected one that holds the text, letter case
    // ignored, wrapping round; false when no line holds it.
    bool Find(const QString& text, bool backwards = false);
    // The selected lines, each as its arrival time, a tab and its text, to the clipboard.
    void CopySelection();

    CActivityLogModel* Model() const { return m_pShown; }
    QTableView* View() const { return m_pView; }
    bool IsFollowing() const;

private:
    std::vector<std::string> RunFiles(bool previous) const;
    // A model's new lines move the view while it is the one shown.
    void WatchLines(CActivityLogModel* model);
    void Follow();
    void UpdateFileText();

    std::string m_strBaseDir;
    OpenFolder m_openFolder;
    CActivityLogModel* m_pThisRun = nullptr;
    CActivityLogModel* m_pPreviousRun = nullptr;
    CActivityLogModel* m_pShown = nullptr;
    QComboBox* m_pRun = nullptr;
    QTableView* m_pView = nullptr;
    QLineEdit* m_pFind = nullptr;
    QCheckBox* m_pFollow = nullptr;
    QLabel* m_pFile = nullptr;
};
