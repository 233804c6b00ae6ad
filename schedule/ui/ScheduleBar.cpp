/*
 * Builds the schedule bar and turns its clicks into calls on the host, which owns the schedules.
 * The list is a copy for display: after a change FillScheduleList rebuilds it from the host's
 * schedules, together with the next send time and the transfer panel. Status texts may arrive from
 * any thread, so they are stored under a mutex and put on screen by ApplyStatusText on the
 * user-interface thread. The labels and buttons that code looks up later are kept by control id in
 * m_controls.
 */
#include "schedule/ui/ScheduleBar.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "config/Schedule.h"
#include "config/Transfer.h"
#include "config/TransferNames.h"
#include "framework/Prompt.h"
#include "framework/TimeFormat.h"
#include "framework/ui/DialogBinding.h"
#include "schedule/NextSendText.h"
#include "schedule/ScheduleBarHost.h"
#include "schedule/ui/ScheduleList.h"

namespace {
// Control ids of the bar.
enum : int {
    // The five button ids equal the IDC_SCHEDULE_ constants in resources/ResourceIds.h; keep both
    // sets in step.
    kAdd = 1092,
    kHelp = 1093,
    kRemove = 1094,
    kModify = 1095,
    kClearAll = 1097,
    kTransferName = 1059,
    kAnnotationName = 1061,
    kHostName = 1203,
    kRemoteFile = 1068,
    kLocalFile = 1066,
    kStatus = 1145,
    kNextSendCaption = 1204,
    kNextSendTime = 1146,
};

// The two layouts differ in the list's size and in the width of the panel's values.
struct Layout {
    QSize list;
    int valueWidth;
};
constexpr Layout kSmallLayout{{443, 137}, 120};
constexpr Layout kNormalLayout{{536, 167}, 170};

// The longest name a row's first cell gives for a lookup.
constexpr std::size_t kLongestRowName = 259;
}  // namespace

// The controls have to exist before the closing UpdateButtons call, which uses the list and three
// of the buttons without a null check.
CScheduleBar::CScheduleBar(IScheduleBarHost& host, bool smallScreen, QWidget* parent)
    : QWidget(parent), m_host(host) {
    setObjectName(ControlName(smallScreen ? 282 : 137));
    const Layout& layout = smallScreen ? kSmallLayout : kNormalLayout;

    auto* listSide = new QVBoxLayout;
    m_pList = new CScheduleList(this);
    // The list takes the width the panel leaves; in a narrow window it gives way (and scrolls
    // its columns) before the buttons and the panel's texts are cut.
    m_pList->setFixedHeight(layout.list.height());
    // Half the layout's width is only the lower limit: 221 pixels for the small layout and 268 for
    // the normal one.
    m_pList->setMinimumWidth(layout.list.width() / 2);
    m_pList->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    listSide->addWidget(m_pList);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(AddButton(kAdd, "Add...", &CScheduleBar::OnAdd));
    buttons->addWidget(AddButton(kModify, "Modify...", &CScheduleBar::OnModify));
    buttons->addWidget(AddButton(kRemove, "Remove", &CScheduleBar::OnRemove));
    buttons->addWidget(AddButton(kClearAll, "Clear All", &CScheduleBar::OnClearAll));
    buttons->addWidget(AddButton(kHelp, "Help...", &CScheduleBar::OnHelp));
    listSide->addLayout(buttons);

    auto* panel = new QGroupBox("Transfer Information", this);
    auto* grid = new QGridLayout(panel);
    const std::pair<int, const char*> captions[] = {
        {1206, "Transfer: "}, {1205, "Annotation:"}, {1053, "Remote Host:"},
        {0, "Remote File:"},  {0, "Local File:"},    {1057, "Status:"},
    };
    const std::pair<int, const char*> values[] = {
        {kTransferName, "Transfer Name"},
        {kAnnotationName, "Annotation Name"},
        {kHostName, "ftp.host.example"},
        {kRemoteFile, "None"},
        {kLocalFile, "None"},
        {kStatus, "Disconnected"},
    };
    // Row n takes its caption and its value from entry n of the two arrays, so both must keep the
    // same order and six entries. A caption id of 0 means that the label gets no object name.
    for (int row = 0; row < 6; ++row) {
        auto* caption = new QLabel(captions[row].second, panel);
        if (captions[row].first != 0) {
            caption->setObjectName(ControlName(captions[row].first));
        }
        grid->addWidget(caption, row, 0, Qt::AlignLeft | Qt::AlignTop);
        QLabel* value = AddText(values[row].first, values[row].second);
        // AddText makes the label a child of the bar; it moves into the group box, whose grid lays
        // it out.
        value->setParent(panel);
        value->setMinimumWidth(layout.valueWidth);
        grid->addWidget(value, row, 1);
    }
    auto* status = static_cast<QLabel*>(Control(kStatus));
    status->setWordWrap(true);
    status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A failure's reason names the host, the port and the server's reply: it may run long.
    m_pReason = new QLabel(panel);
    m_pReason->setObjectName("StatusReason");
    m_pReason->setWordWrap(true);
    m_pReason->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pReason->setMinimumWidth(layout.valueWidth);
    // One line's height is reserved even while there is no reason, so a one-line reason does not
    // push the rows below it down.
    m_pReason->setMinimumHeight(m_pReason->fontMetrics().lineSpacing());
    m_pReason->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(m_pReason, 6, 1);

    grid->addWidget(new QLabel("Last Upload:", panel), 7, 0, Qt::AlignLeft | Qt::AlignTop);
    m_pLastUpload = new QLabel("None yet", panel);
    m_pLastUpload->setObjectName("LastUpload");
    grid->addWidget(m_pLastUpload, 7, 1);
    grid->addWidget(new QLabel("This Run:", panel), 8, 0, Qt::AlignLeft | Qt::AlignTop);
    auto* run = new QHBoxLayout;
    m_pCounts = new QLabel(panel);
    m_pCounts->setObjectName("UploadCounts");
    m_pCounts->setText("0 sent, 0 failed");
    m_pProgress = new QProgressBar(panel);
    m_pProgress->setObjectName("UploadProgress");
    // The bar counts in thousandths of the upload, whatever the file's size; ShowUploadProgress
    // scales to this range.
    m_pProgress->setRange(0, 1000);
    m_pProgress->setMaximumHeight(m_pCounts->fontMetrics().height() + 4);
    m_pProgress->hide();
    run->addWidget(m_pCounts);
    run->addWidget(m_pProgress, 1);
    grid->addLayout(run, 8, 1);

    auto* nextSend = new QHBoxLayout;
    QLabel* caption = AddText(kNextSendCaption, "Next Send Time:");
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The time is a placeholder until the first FillScheduleList.
    QLabel* next = AddText(kNextSendTime, "10:30:03 AM");
    next->setAlignment(Qt::AlignCenter);
    next->setMinimumWidth(layout.valueWidth);
    nextSend->addWidget(caption, 1);
    nextSend->addWidget(next);

    auto* panelSide = new QVBoxLayout;
    panelSide->addWidget(panel);
    panelSide->addLayout(nextSend);
    panelSide->addStretch(1);

    auto* whole = new QHBoxLayout(this);
    whole->addLayout(listSide, 1);
    whole->addLayout(panelSide);

    connect(m_pList, &CScheduleList::StateImageClicked, this,
            [this](const QByteArray& name) { OnToggleMark(name.toStdString()); });
    connect(m_pList, &CScheduleList::RowDoubleClicked, this, [this] { OnDoubleClickRow(); });
    connect(m_pList, &CScheduleList::EmptySpaceDoubleClicked, this,
            [this] { OnDoubleClickEmptySpace(); });
    // Modify and Remove depend on the selection, so they are updated at each change of it.
    connect(m_pList, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    UpdateButtons();
}

// The Qt parent owns the label; m_controls only keeps a pointer for later lookups by id.
QLabel* CScheduleBar::AddText(int id, const QString& text) {
    auto* label = new QLabel(text, this);
    label->setObjectName(ControlName(id));
    m_controls[id] = label;
    return label;
}

QPushButton* CScheduleBar::AddButton(int id, const QString& text, void (CScheduleBar::*action)()) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(ControlName(id));
    // An auto-default button in a dialog can be pressed by the Enter key; this turns that off.
    button->setAutoDefault(false);
    m_controls[id] = button;
    connect(button, &QPushButton::clicked, this, action);
    return button;
}

// Gives null for an id that was never added. The callers in this class use the result unchecked,
// so they may pass only ids registered by AddText or AddButton.
QWidget* CScheduleBar::Control(int id) const {
    const auto it = m_controls.find(id);
    return it != m_controls.end() ? it->second : nullptr;
}

// The cast is valid only for ids made by AddText; a button's id would be treated as a label.
void CScheduleBar::SetText(int id, const std::string& text) {
    static_cast<QLabel*>(Control(id))->setText(ToText(text));
}

bool CScheduleBar::HasSelectedSchedule() const {
    return m_pList->HasSelection();
}

bool CScheduleBar::HasSchedules() const {
    return m_pList->RowCount() > 0;
}

void CScheduleBar::UpdateButtons() {
    Control(kModify)->setEnabled(HasSelectedSchedule());
    Control(kRemove)->setEnabled(HasSelectedSchedule());
    Control(kClearAll)->setEnabled(HasSchedules());
}

void CScheduleBar::FillScheduleList() {
    // The selected schedule stays selected, so that the keyboard can go on with it.
    const std::string selected = m_pList->SelectedName();
    m_pList->RemoveAllRows();
    ScheduleList& schedules = m_host.Schedules();
    // The animation runs once, at the first fill that has schedules to show. An empty list leaves
    // the flag set, so the animation is kept for a later fill.
    if (m_pList->m_bFirstFill && !schedules.empty()) {
        m_host.RunProgressAnimation("Loading Schedules");
        m_pList->m_bFirstFill = false;
    }
    for (const auto& s : schedules) {
        m_pList->AddRow(
            {ToText(s->m_strName), ToText(s->m_strTransfer), ToText(s->GetStartText()),
             ToText(s->GetStopText()), ToText(s->GetIntervalText()), ToText(s->GetDaysText())},
            s->m_bActive, s->m_strName);
    }
    // Rows are new objects after the refill, so the selection is restored by name.
    m_pList->SelectRow(selected);
    SetText(kNextSendTime, NextSendText(m_host.ActiveSchedule()));
    ShowTransferInfo();
    UpdateButtons();
}

void CScheduleBar::ShowTransferInfo() {
    CSchedule* active = m_host.ActiveSchedule();
    // An active schedule decides alone: if it has no transfer, the panel shows "No Current
    // Transfer" and does not fall back to the host's current one.
    CTransfer* transfer = active != nullptr ? active->m_pTransfer : m_host.CurrentTransfer();
    if (transfer != nullptr) {
        SetText(kTransferName, transfer->m_strName);
        SetText(kHostName, transfer->m_strHost);
        SetText(kRemoteFile, BuildRemoteName(*transfer, true));
        SetText(kLocalFile,
                transfer->m_bSaveLocally ? BuildLocalName(*transfer, true) : "Not Saved Locally");
        SetText(kAnnotationName, transfer->m_strAnnotation);
    } else {
        SetText(kTransferName, "No Current Transfer");
        SetText(kHostName, std::string(16, ' '));
        SetText(kRemoteFile, std::string(15, ' '));
        SetText(kLocalFile, std::string(16, ' '));
        SetText(kAnnotationName, std::string(15, ' '));
    }
    // A running send's status is the true one, and a send's last word (its end, or the failure
    // it ended on) stays until the next send says more.
    bool keep = m_host.IsSending() || m_bSendSaidLast;
    {
        // The status error flag can be written by any thread, hence the lock. It must be released
        // before SetStatusText below, which locks the same mutex, and std::mutex cannot be locked
        // twice by one thread.
        std::lock_guard<std::mutex> lock(m_statusMutex);
        keep = keep || m_bStatusError;
    }
    if (!keep) {
        SetStatusText("Disconnected");
    }
}

// A plain status also clears the reason and the error mark left by an earlier failure.
void CScheduleBar::SetStatusText(const std::string& text) {
    SetStatus(text, {}, false);
}

void CScheduleBar::SetErrorStatus(const std::string& text, const std::string& reason) {
    SetStatus(text, reason, true);
}

// On the user-interface thread the text is shown at once; from another thread one call of
// ApplyStatusText is posted. If a send thread sets three texts before that call runs, the first
// posts it, the other two only replace the stored text, and the third is what appears.
void CScheduleBar::SetStatus(const std::string& text, const std::string& reason, bool error) {
    const bool here = QThread::currentThread() == thread();
    bool post = false;
    {
        std::lock_guard<std::mutex> lock(m_statusMutex);
        m_strStatus = text;
        m_strReason = reason;
        m_bStatusError = error;
        // One hand-over at a time: a text set meanwhile is shown by the pending one.
        if (!here && !m_bStatusPosted) {
            m_bStatusPosted = true;
            post = true;
        }
    }
    // This comes after the lock is released, because ApplyStatusText takes it again.
    if (here) {
        ApplyStatusText();
    } else if (post) {
        m_poster.Post([this] { ApplyStatusText(); });
    }
}

void CScheduleBar::ApplyStatusText() {
    std::string text;
    std::string reason;
    {
        std::lock_guard<std::mutex> lock(m_statusMutex);
        text = m_strStatus;
        reason = m_strReason;
        // The flag is cleared under the same lock that copies the text. A text stored afterwards
        // then posts a new call, so no update is lost between the copy and the clearing.
        m_bStatusPosted = false;
    }
    // Remembers whether a send was running when this text was shown. ShowTransferInfo reads it to
    // leave a send's last text in place instead of writing "Disconnected" over it.
    m_bSendSaidLast = m_host.IsSending();
    SetText(kStatus, text);
    m_pReason->setText(ToText(reason));
    Control(kStatus)->setToolTip(ToText(reason));
}

void CScheduleBar::ShowUploadProgress(int64_t sent, int64_t total, int64_t elapsedMs) {
    // A short upload is over before a bar would tell the user anything.
    if (total <= 0 || elapsedMs < 1000) {
        return;
    }
    // Multiplying before dividing keeps the fraction: 512000 of 2048000 bytes gives 250, a quarter
    // of the bar, with the text "500 of 2000 KB". The limit keeps the value at 1000 or below if
    // more bytes are reported than the total, and the check above keeps the divisor from being 0.
    m_pProgress->setValue(static_cast<int>(std::min<int64_t>(sent, total) * 1000 / total));
    m_pProgress->setFormat(QString("%1 of %2 KB").arg(sent / 1024).arg(total / 1024));
    m_pProgress->show();
}

// Both counts start with the bar and are not saved. A failure raises its own count and leaves the
// last successful upload on display.
void CScheduleBar::ShowUploadDone(const std::string& remoteName, std::time_t when, bool landed) {
    m_pProgress->hide();
    if (landed) {
        ++m_nUploads;
        m_pLastUpload->setText(ToText(remoteName + " at " + FormatLocalTime("%I:%M:%S %p", when)));
    } else {
        ++m_nFailures;
    }
    m_pCounts->setText(QString("%1 sent, %2 failed").arg(m_nUploads).arg(m_nFailures));
}

void CScheduleBar::SetLocalFileText(const std::string& text) {
    // The send thread sets it once a send ends: the field changes on the user-interface thread.
    if (QThread::currentThread() == thread()) {
        SetText(kLocalFile, text);
    } else {
        // The text is captured by value, since the caller's string may be gone when the posted
        // call runs.
        m_poster.Post([this, text] { SetText(kLocalFile, text); });
    }
}

// Clicking the mark of an active schedule turns it off; clicking another makes that one the only
// active schedule. Neither path refills the list here, because the evaluation does so when it
// ends.
void CScheduleBar::OnToggleMark(const std::string& name) {
    IPrompt& prompt = m_host.Prompt();
    if (m_host.IsSending()) {
        prompt.Message(
            "Please wait until Tessivo stops sending images or stop continuous send and try "
            "again.",
            MsgButtons::Ok, MsgIcon::Stop);
        return;
    }
    CSchedule* schedule = m_host.FindSchedule(name);
    if (schedule == nullptr) {
        return;
    }
    // This test comes before the branch on the mark, so a schedule without a transfer can be
    // neither switched on nor switched off here.
    if (schedule->m_pTransfer == nullptr) {
        prompt.Message(
            "The schedule you have chosen does not have a valid transfer.\n Please select another "
            "schedule.");
        return;
    }
    if (schedule->m_bActive) {
        schedule->m_bActive = false;
        m_host.StopScheduleTimer();
        m_host.SetCurrentSchedule("None");
        m_host.Reschedule();
        return;
    }
    // All marks are cleared first, so that just the chosen schedule is active when the evaluation
    // runs.
    for (const auto& s : m_host.Schedules()) {
        s->m_bActive = false;
    }
    schedule->m_bActive = true;
    m_host.Reschedule();
    m_host.SetCurrentSchedule(schedule->m_strName);
}

void CScheduleBar::OnDoubleClickRow() {
    OnModify();
}

void CScheduleBar::OnDoubleClickEmptySpace() {
    m_host.Prompt().Message("Please select an item   ");
}

// Null opens the dialog in its New state. The list is refilled whether or not the dialog closed
// with OK.
void CScheduleBar::OnAdd() {
    m_host.EditSchedule(nullptr);
    FillScheduleList();
}

void CScheduleBar::OnModify() {
    const std::string name = m_pList->SelectedName().substr(0, kLongestRowName);
    // A name that matches no schedule gives null, and the dialog then opens in its New state.
    if (m_host.EditSchedule(m_host.FindSchedule(name))) {
        FillScheduleList();
    }
}

void CScheduleBar::OnRemove() {
    IPrompt& prompt = m_host.Prompt();
    if (prompt.Message("Are you sure you want to remove this schedule?", MsgButtons::YesNo) !=
        MsgResult::Yes) {
        return;
    }
    // The record is looked up after the question is answered, so no pointer to it is held while
    // the message box is open.
    CSchedule* schedule = m_host.FindSchedule(m_pList->SelectedName());
    if (schedule == nullptr) {
        return;
    }
    // The file goes first, so that the list never lacks a schedule that the next start loads.
    if (!m_host.DeleteScheduleFile(*schedule)) {
        prompt.Message("Could not delete the schedule's file:  " +
                       m_host.ScheduleFilePath(*schedule));
        return;
    }
    // Forget deletes the record, so the pointer must not be used after this call. It does not
    // always run the evaluation, hence the refill that follows.
    Forget(schedule);
    FillScheduleList();
}

void CScheduleBar::OnClearAll() {
    IPrompt& prompt = m_host.Prompt();
    if (prompt.Message("Are you sure you want to delete all of the schedules?",
                       MsgButtons::YesNo) != MsgResult::Yes) {
        return;
    }
    // This is the host's own list, which Forget shortens, so each pass removes one schedule or
    // leaves the loop. With three schedules and a second file that cannot be deleted, the first is
    // gone and the other two stay listed.
    ScheduleList& schedules = m_host.Schedules();
    // Each schedule leaves the list once its file is gone; the first file that stays stops.
    while (!schedules.empty()) {
        CSchedule* first = schedules.front().get();
        if (!m_host.DeleteScheduleFile(*first)) {
            prompt.Message("Could not delete the schedule's file:  " +
                           m_host.ScheduleFilePath(*first));
            break;
        }
        Forget(first);
    }
    // With nothing left to send, the evaluation clears the active schedule and stops the timer.
    if (schedules.empty()) {
        m_pList->RemoveAllRows();
        m_host.Reschedule();
    }
    FillScheduleList();
}

void CScheduleBar::Forget(CSchedule* schedule) {
    ScheduleList& schedules = m_host.Schedules();
    // The search goes by address, so another schedule with an equal name is not taken by mistake.
    const auto at = std::find_if(schedules.begin(), schedules.end(),
                                 [&](const auto& s) { return s.get() == schedule; });
    if (at == schedules.end()) {
        return;
    }
    // Taking the record out of the list keeps it alive until this method returns, which deletes
    // it. The evaluation below can still compare against it but no longer finds it in the list, so
    // it cannot pick it again.
    std::unique_ptr<CSchedule> record = std::move(*at);
    schedules.erase(at);
    // A schedule made later under the same name must not inherit the mark at the next start.
    if (record->m_bActive) {
        m_host.SetCurrentSchedule("None");
    }
    // The evaluation must let go of the record before it is deleted.
    if (record.get() == m_host.ActiveSchedule()) {
        m_host.Reschedule();
    }
}

void CScheduleBar::OnHelp() {
    m_host.ShowHelp();
}
