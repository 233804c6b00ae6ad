#pragma once
// The lines of one run's activity log as a table: when each line arrived, and its text. It looks
// at the files a few times a second and adds what the log gained; lines that were in the files
// before it first looked carry no time unless it started with the run.
#include <QAbstractTableModel>
#include <QDateTime>
#include <QTimer>
#include <deque>
#include <string>
#include <vector>

#include "app/LogFollower.h"

class CActivityLogModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kArrived = 0, kLine = 1 };
    // The oldest lines make way beyond this, so that a program left running for months does not
    // fill the memory; the files keep them.
    static constexpr int kMaxRows = 200'000;

    // timesKnown: the model starts with the run, so the time it first reads a line is when the
    // line arrived.
    CActivityLogModel(std::vector<std::string> files, bool timesKnown, QObject* parent = nullptr);

    // Reads what arrived; the timer calls it, tests may too.
    void Poll();
    std::string CurrentFile() const { return m_follower.CurrentFile(); }
    QString LineText(int row) const;
    QString ArrivalText(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void LinesAdded();

private:
    struct Row {
        QDateTime arrived;
        QString text;
    };

    CLogFollower m_follower;
    bool m_bTimesKnown;
    std::deque<Row> m_rows;
    QTimer m_poll;
};
