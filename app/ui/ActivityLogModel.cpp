/*
 * Presents the lines of followed log files as a Qt table with an arrival time and a text for each.
 * A timer calls Poll, which appends the new lines, drops the oldest rows beyond kMaxRows and then
 * emits LinesAdded. Views read the same m_rows through data, so each change to it sits between the
 * begin and end calls that Qt requires.
 */
#include "app/ui/ActivityLogModel.h"

namespace {
constexpr int kPollMilliseconds = 250;
// At most this much is read in one look, so that a long log loads without freezing the window.
constexpr std::size_t kBytesPerPoll = 4u << 20;
}  // namespace

CActivityLogModel::CActivityLogModel(std::vector<std::string> files, bool timesKnown,
                                     QObject* parent)
    : QAbstractTableModel(parent), m_follower(std::move(files)), m_bTimesKnown(timesKnown) {
    connect(&m_poll, &QTimer::timeout, this, &CActivityLogModel::Poll);
    m_poll.start(kPollMilliseconds);
    // The first look happens at once, while m_bTimesKnown still has the caller's value: with
    // false, the lines it reads get no arrival time.
    Poll();
    // Whatever arrives from now on is seen as it arrives.
    m_bTimesKnown = true;
}

void CActivityLogModel::Poll() {
    const std::vector<std::string> lines = m_follower.ReadNew(kBytesPerPoll);
    if (lines.empty()) {
        return;
    }
    // One time serves the whole batch. An invalid one marks an unknown arrival, which ArrivalText
    // shows as empty text.
    const QDateTime now = m_bTimesKnown ? QDateTime::currentDateTime() : QDateTime();
    const int first = static_cast<int>(m_rows.size());
    // Qt takes the last row inclusively: with 10 rows and 3 new lines the range is 10 to 12.
    beginInsertRows({}, first, first + static_cast<int>(lines.size()) - 1);
    for (const std::string& line : lines) {
        m_rows.push_back(
            {now, QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()))});
    }
    endInsertRows();
    // Trimmed after the insert, so the count may pass kMaxRows for a moment. With 5 rows too many,
    // rows 0 to 4 go, the oldest ones.
    const int excess = static_cast<int>(m_rows.size()) - kMaxRows;
    if (excess > 0) {
        beginRemoveRows({}, 0, excess - 1);
        m_rows.erase(m_rows.begin(), m_rows.begin() + excess);
        endRemoveRows();
    }
    emit LinesAdded();
}

QString CActivityLogModel::LineText(int row) const {
    return row >= 0 && row < rowCount() ? m_rows[static_cast<std::size_t>(row)].text : QString();
}

QString CActivityLogModel::ArrivalText(int row) const {
    if (row < 0 || row >= rowCount()) {
        return {};
    }
    const QDateTime& when = m_rows[static_cast<std::size_t>(row)].arrived;
    return when.isValid() ? when.toString("yyyy-MM-dd HH:mm:ss") : QString();
}

int CActivityLogModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and the cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CActivityLogModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant CActivityLogModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) {
        return {};
    }
    return index.column() == kArrived ? ArrivalText(index.row()) : LineText(index.row());
}

QVariant CActivityLogModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    return section == kArrived ? QString("Arrived") : QString("Line");
}
