/*
 * Shows one run's log in a table with find, copy and follow controls, one view serving two models.
 * Each model reads its files on a timer and emits LinesAdded; the handler compares the sender with
 * m_pShown, so a hidden model never moves the view. ShowRun sets m_pShown, and Follow, Find and
 * CopySelection work on that model. The follow box is the one state that decides whether the view
 * goes to the end: scrolling and finding change it, and Follow reads it.
 */
#include "app/ui/ActivityLogWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <set>

#include "app/ActivityLog.h"
#include "app/ui/ActivityLogModel.h"

CActivityLogWindow::CActivityLogWindow(const std::string& baseDir, OpenFolder openFolder,
                                       QWidget* parent)
    : QWidget(parent, Qt::Window), m_strBaseDir(baseDir), m_openFolder(std::move(openFolder)) {
    setObjectName("ActivityLogWindow");
    setWindowTitle("Activity Log");
    resize(760, 420);
    // The window is the model's Qt parent and so its owner. The view does not own a model given to
    // setModel, so both models outlast a switch of run.
    m_pThisRun = new CActivityLogModel(RunFiles(false), true, this);

    m_pRun = new QComboBox(this);
    m_pRun->setObjectName("LogRun");
    m_pRun->addItems({"This run", "Previous run"});
    m_pFind = new QLineEdit(this);
    m_pFind->setObjectName("LogFind");
    m_pFind->setPlaceholderText("Find");
    m_pFind->setClearButtonEnabled(true);
    auto* findNext = new QPushButton("Find &Next", this);
    findNext->setObjectName("LogFindNext");
    auto* findPrevious = new QPushButton("Find &Previous", this);
    findPrevious->setObjectName("LogFindPrevious");
    auto* copy = new QPushButton("&Copy", this);
    copy->setObjectName("LogCopy");
    auto* openFolderButton = new QPushButton("Open &Folder", this);
    openFolderButton->setObjectName("LogOpenFolder");
    m_pFollow = new QCheckBox("F&ollow new lines", this);
    m_pFollow->setObjectName("LogFollow");
    m_pFollow->setChecked(true);

    m_pView = new QTableView(this);
    m_pView->setObjectName("LogLines");
    m_pView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pView->setShowGrid(false);
    m_pView->setWordWrap(false);
    m_pView->verticalHeader()->hide();
    // With word wrap off, a row is one text line high, so one height taken from the font serves
    // the whole table and Qt need not measure up to 200,000 rows.
    m_pView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_pView->verticalHeader()->setDefaultSectionSize(m_pView->fontMetrics().height() + 4);
    m_pView->horizontalHeader()->setStretchLastSection(true);

    m_pFile = new QLabel(this);
    m_pFile->setObjectName("LogFile");
    m_pFile->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* top = new QHBoxLayout;
    top->addWidget(m_pRun);
    top->addWidget(m_pFind, 1);
    top->addWidget(findNext);
    top->addWidget(findPrevious);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_pFile, 1);
    bottom->addWidget(m_pFollow);
    bottom->addWidget(copy);
    bottom->addWidget(openFolderButton);
    auto* whole = new QVBoxLayout(this);
    whole->addLayout(top);
    whole->addWidget(m_pView, 1);
    whole->addLayout(bottom);

    auto* copyAction = new QAction(this);
    copyAction->setShortcut(QKeySequence::Copy);
    // The copy key acts only while the table has the focus, so that the find field and the
    // selectable file label keep their own copy.
    copyAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_pView->addAction(copyAction);
    connect(copyAction, &QAction::triggered, this, &CActivityLogWindow::CopySelection);
    auto* findAgain = new QAction(this);
    findAgain->setShortcut(QKeySequence::FindNext);
    // Find again works wherever the focus is in the window, the table included.
    findAgain->setShortcutContext(Qt::WindowShortcut);
    addAction(findAgain);

    const auto findForward = [this] { Find(m_pFind->text()); };
    connect(m_pFind, &QLineEdit::returnPressed, this, findForward);
    connect(findNext, &QPushButton::clicked, this, findForward);
    connect(findAgain, &QAction::triggered, this, findForward);
    connect(findPrevious, &QPushButton::clicked, this, [this] { Find(m_pFind->text(), true); });
    connect(copy, &QPushButton::clicked, this, &CActivityLogWindow::CopySelection);
    // Does nothing without a callback or a base folder.
    connect(openFolderButton, &QPushButton::clicked, this, [this] {
        if (m_openFolder && !m_strBaseDir.empty()) {
            m_openFolder(m_strBaseDir);
        }
    });
    connect(m_pRun, &QComboBox::currentIndexChanged, this,
            [this](int index) { ShowRun(index == 1); });
    connect(m_pFollow, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            Follow();
        }
    });
    // Scrolling up to read stops the following; scrolling back to the end takes it up again.
    QScrollBar* scroll = m_pView->verticalScrollBar();
    // actionTriggered comes from the user's scrolling and not from scrollToBottom, so Follow
    // cannot switch itself off here. At this moment the slider position has moved but value()
    // still holds the old one, hence sliderPosition(). With a maximum of 500, a move to 497 clears
    // the box and a move to 500 ticks it.
    connect(scroll, &QAbstractSlider::actionTriggered, this, [this, scroll](int) {
        m_pFollow->setChecked(scroll->sliderPosition() >= scroll->maximum());
    });

    WatchLines(m_pThisRun);
    ShowRun(false);
}

std::vector<std::string> CActivityLogWindow::RunFiles(bool previous) const {
    // Without a base folder the names would point at the root folder.
    return m_strBaseDir.empty() ? std::vector<std::string>{}
                                : CActivityLog::RunFiles(m_strBaseDir, previous);
}

void CActivityLogWindow::WatchLines(CActivityLogModel* model) {
    // Connect a model once, when it is made. m_pShown is compared at each signal, so switching
    // runs needs no disconnecting; a second connection would run Follow twice for the same lines.
    connect(model, &CActivityLogModel::LinesAdded, this, [this, model] {
        if (m_pShown == model) {
            Follow();
        }
    });
}

void CActivityLogWindow::ShowRun(bool previous) {
    // Made once and kept, so choosing the previous run again shows the same model.
    if (previous && m_pPreviousRun == nullptr) {
        // Read when first asked for: the previous run's lines carry no arrival time.
        m_pPreviousRun = new CActivityLogModel(RunFiles(true), false, this);
        WatchLines(m_pPreviousRun);
    }
    m_pShown = previous ? m_pPreviousRun : m_pThisRun;
    // setModel gives the view a new selection model: the selection is gone and the next Find has
    // no current row. For the same reason selectionModel() is asked for at each use and not
    // stored.
    m_pView->setModel(m_pShown);
    // A new model resets the columns: the time keeps room for itself.
    m_pView->setColumnWidth(CActivityLogModel::kArrived,
                            m_pView->fontMetrics().horizontalAdvance("0000-00-00 00:00:00") + 24);
    // Needed when code calls ShowRun and not the combo box. Setting the index emits
    // currentIndexChanged, which enters ShowRun once more with the same choice; there the index
    // already matches, and it goes no deeper.
    if (m_pRun->currentIndex() != (previous ? 1 : 0)) {
        m_pRun->setCurrentIndex(previous ? 1 : 0);
    }
    // Ticking emits toggled only if the box was clear, so Follow is also called directly for the
    // case that it was ticked already.
    m_pFollow->setChecked(true);
    Follow();
}

bool CActivityLogWindow::IsFollowing() const {
    return m_pFollow->isChecked();
}

void CActivityLogWindow::Follow() {
    // Refreshed even when not following, since new lines may come from another file. This also
    // replaces a "Not found" text that Find left in the label.
    UpdateFileText();
    if (m_pFollow->isChecked()) {
        m_pView->scrollToBottom();
    }
}

void CActivityLogWindow::UpdateFileText() {
    const std::string file = m_pShown != nullptr ? m_pShown->CurrentFile() : std::string();
    m_pFile->setText(file.empty() ? QString("No log file yet") : QString::fromStdString(file));
}

bool CActivityLogWindow::Find(const QString& text, bool backwards) {
    const int rows = m_pShown != nullptr ? m_pShown->rowCount() : 0;
    if (text.isEmpty() || rows == 0) {
        return false;
    }
    const QModelIndex current = m_pView->currentIndex();
    // Without a current row the search starts just outside the table: forwards from -1, so row 0
    // comes first, and backwards from rows, so the last row does.
    const int from = current.isValid() ? current.row() : (backwards ? rows : -1);
    for (int step = 1; step <= rows; ++step) {
        // The remainder of a negative number is negative in C++, so rows is added before the
        // second %. Backwards from row 1 of 5, step 3 gives -2, then 3. Step runs up to rows, so
        // the starting row is looked at last and a sole match is found again.
        const int row = ((backwards ? from - step : from + step) % rows + rows) % rows;
        if (m_pShown->LineText(row).contains(text, Qt::CaseInsensitive)) {
            // A line looked for stays where it is: new lines no longer move the view.
            m_pFollow->setChecked(false);
            const QModelIndex found = m_pShown->index(row, CActivityLogModel::kLine);
            // The current index is where the next Find starts; the row selection below is what
            // CopySelection reads.
            m_pView->setCurrentIndex(found);
            m_pView->selectionModel()->select(
                found, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            m_pView->scrollTo(found, QAbstractItemView::PositionAtCenter);
            UpdateFileText();
            return true;
        }
    }
    // The selection and the follow box stay as they were. The text stands in the file label until
    // UpdateFileText next runs.
    m_pFile->setText("Not found: " + text);
    return false;
}

void CActivityLogWindow::CopySelection() {
    if (m_pShown == nullptr) {
        return;
    }
    // selectedIndexes() gives an index for each selected cell, so a row turns up once per column,
    // in no promised order. The set leaves each row once, from top to bottom.
    std::set<int> rows;
    for (const QModelIndex& index : m_pView->selectionModel()->selectedIndexes()) {
        rows.insert(index.row());
    }
    QStringList out;
    for (int row : rows) {
        const QString time = m_pShown->ArrivalText(row);
        // A line without a known arrival time is copied as its text alone, with no leading tab.
        out << (time.isEmpty() ? m_pShown->LineText(row) : time + "\t" + m_pShown->LineText(row));
    }
    // With nothing selected the clipboard keeps what it had.
    if (!out.isEmpty()) {
        QGuiApplication::clipboard()->setText(out.join('\n') + '\n');
    }
}
