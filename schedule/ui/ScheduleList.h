#pragma once
// The schedule bar's list: one row per schedule in report view, the first cell carrying the state
// image of the schedule's active mark. A click on a state image and a double click are handed to
// the bar; the list keeps no schedule state of its own.
#include <QString>
#include <QTreeWidget>
#include <array>
#include <string>

class CStateImageDelegate;

class CScheduleList : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int kColumns = 6;
    using Cells = std::array<QString, kColumns>;

    explicit CScheduleList(QWidget* parent = nullptr);

    // Makes the six columns once.
    void MakeColumns();
    // name: the schedule's name as stored, which the row is matched by whatever its cell shows.
    void AddRow(const Cells& cells, bool marked, const std::string& name);
    void RemoveAllRows() { clear(); }
    // Selects and makes current the row of that schedule name, if there is one.
    void SelectRow(const std::string& name);

    int RowCount() const { return topLevelItemCount(); }
    bool HasSelection() const { return !selectedItems().isEmpty(); }
    // The schedule name of the selected row; empty when none is selected.
    std::string SelectedName() const;
    QString CellText(int row, int column) const;
    bool RowMarked(int row) const;
    // Where the row's state image is drawn, in viewport coordinates.
    QRect StateImageRect(int row) const;

    bool m_bColumnsDone = false;
    // Set until the list is first filled with at least one schedule.
    bool m_bFirstFill = true;

signals:
    // The state image of the row of the schedule name was clicked.
    void StateImageClicked(const QByteArray& name);
    void RowDoubleClicked();
    void EmptySpaceDoubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Space toggles the selected row's mark, as a click on its state image does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool OnStateImage(const QModelIndex& index, const QPoint& pos) const;

    CStateImageDelegate* m_pDelegate;
};
