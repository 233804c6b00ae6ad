/*
 * Shows rows of centred text with a painted tick box in the first cell, and turns mouse and key
 * input into signals. AddRow stores the mark and the schedule name as item data, and the lookups
 * and signals read them back from there, so the displayed text never serves as a key. The press
 * and double-click handlers share OnStateImage, which tests the pointer against the rectangle the
 * style gives for the icon. No input handler changes a mark; a signal carries the name out
 * instead.
 */
#include "schedule/ui/ScheduleList.h"

#include <QHeaderView>
#include <QIconEngine>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

#include "framework/ui/DialogBinding.h"
#include "schedule/ui/StateImages.h"

namespace {
// Both roles are set on column 0 only, so they must be read there, whichever column was clicked.
constexpr int kMarkedRole = Qt::UserRole + 1;
constexpr int kNameRole = Qt::UserRole + 2;

// Paints the state image at whatever size and density the view asks for.
class CStateIconEngine : public QIconEngine {
public:
    explicit CStateIconEngine(bool marked) : m_bMarked(marked) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        PaintStateImage(*painter, rect, m_bMarked);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // The pixmap gets size times scale real pixels, while the painter works in device-independent
    // units, so the box stays at size. An 11 x 11 request at scale 2 fills 22 x 22 pixels.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode, QIcon::State, qreal scale) override {
        QPixmap pixmap(size * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        PaintStateImage(painter, QRect(QPoint(0, 0), size), m_bMarked);
        return pixmap;
    }
    QIconEngine* clone() const override { return new CStateIconEngine(m_bMarked); }

private:
    bool m_bMarked;
};

// All rows share these two icons, and each QIcon owns the engine given to it.
const QIcon& StateIcon(bool marked) {
    static const QIcon unmarked(new CStateIconEngine(false));
    static const QIcon checked(new CStateIconEngine(true));
    return marked ? checked : unmarked;
}

struct Column {
    const char* header;
    // The widest text the column shows whole; 0: the header. Each column is that wide and 20.
    const char* widest;
};
const Column kColumnTable[CScheduleList::kColumns] = {
    {"Schedule Name", nullptr},
    {" Transfer    ", nullptr},
    {" Start Time  ", "12:00 AM"},
    {" Stop Time   ", "12:00 AM"},
    {" Send Every  ", "23 hr 59 min 59 sec"},
    {"Active Days", "Mo Tu We Th Fr Sa Su "},
};
}  // namespace

// The item delegate, with the option set-up open to the list's hit test.
class CStateImageDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::initStyleOption;
    using QStyledItemDelegate::QStyledItemDelegate;
};

// The delegate has the list as its parent because setItemDelegate does not take ownership.
CScheduleList::CScheduleList(QWidget* parent)
    : QTreeWidget(parent), m_pDelegate(new CStateImageDelegate(this)) {
    setObjectName(ControlName(190));
    setItemDelegate(m_pDelegate);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setIconSize(QSize(kStateImageSize, kStateImageSize));
    header()->setSectionsMovable(false);
    // A stretched last section would override the width MakeColumns gives it.
    header()->setStretchLastSection(false);
    MakeColumns();
}

// The constructor already calls this, so later calls return at the flag; without it clear() would
// drop the rows.
void CScheduleList::MakeColumns() {
    if (m_bColumnsDone) {
        return;
    }
    m_bColumnsDone = true;
    clear();
    setColumnCount(kColumns);
    QStringList headers;
    for (const Column& c : kColumnTable) {
        headers << QString::fromLatin1(c.header);
    }
    setHeaderLabels(headers);
    const QFontMetrics metrics(font());
    for (int i = 0; i < kColumns; ++i) {
        headerItem()->setTextAlignment(i, Qt::AlignCenter);
        const Column& c = kColumnTable[i];
        // The header is measured with its padding spaces, and the wider of header and sample wins:
        // 70 against 110 gives 110 + 20 = 130.
        const int widest = metrics.horizontalAdvance(c.header);
        setColumnWidth(
            i,
            std::max(widest, c.widest != nullptr ? metrics.horizontalAdvance(c.widest) : 0) + 20);
    }
}

// The item constructor appends the row to the tree, which then owns it. Duplicate names are not
// checked; SelectRow stops at the first match.
void CScheduleList::AddRow(const Cells& cells, bool marked, const std::string& name) {
    auto* item = new QTreeWidgetItem(this);
    for (int i = 0; i < kColumns; ++i) {
        item->setText(i, cells[i]);
        item->setTextAlignment(i, Qt::AlignCenter);
    }
    item->setIcon(0, StateIcon(marked));
    item->setData(0, kMarkedRole, marked);
    item->setData(0, kNameRole, QByteArray::fromStdString(name));
}

// An empty or unknown name leaves the selection as it is.
void CScheduleList::SelectRow(const std::string& name) {
    if (name.empty()) {
        return;
    }
    const QByteArray wanted = QByteArray::fromStdString(name);
    for (int row = 0; row < topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = topLevelItem(row);
        if (item->data(0, kNameRole).toByteArray() == wanted) {
            setCurrentItem(item);
            return;
        }
    }
}

std::string CScheduleList::SelectedName() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? std::string()
                              : selected.first()->data(0, kNameRole).toByteArray().toStdString();
}

QString CScheduleList::CellText(int row, int column) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item != nullptr ? item->text(column) : QString();
}

bool CScheduleList::RowMarked(int row) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item != nullptr && item->data(0, kMarkedRole).toBool();
}

// Fills a style option as the delegate does for painting, so the hit area follows the style and
// the scroll position. A row out of range yields no valid index and so an empty rectangle, which
// contains no point.
QRect CScheduleList::StateImageRect(int row) const {
    const QModelIndex index = indexFromItem(topLevelItem(row), 0);
    if (!index.isValid()) {
        return {};
    }
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    m_pDelegate->initStyleOption(&option, index);
    return style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, this);
}

bool CScheduleList::OnStateImage(const QModelIndex& index, const QPoint& pos) const {
    return index.isValid() && index.column() == 0 && StateImageRect(index.row()).contains(pos);
}

void CScheduleList::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if (event->button() == Qt::LeftButton && OnStateImage(index, pos)) {
        // Sent before the base class handles the press, so the selection may still be on another
        // row; receivers must go by the name passed, not by SelectedName().
        emit StateImageClicked(itemFromIndex(index)->data(0, kNameRole).toByteArray());
    }
    QTreeWidget::mousePressEvent(event);
}

void CScheduleList::keyPressEvent(QKeyEvent* event) {
    const QTreeWidgetItem* item = currentItem();
    // The current item can be unselected, hence the extra test. Space with a modifier goes to the
    // base class.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && item != nullptr &&
        item->isSelected()) {
        emit StateImageClicked(item->data(0, kNameRole).toByteArray());
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CScheduleList::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if (event->button() == Qt::LeftButton) {
        // A double click on a state image matches neither branch, so neither double-click signal
        // is sent.
        if (!index.isValid()) {
            emit EmptySpaceDoubleClicked();
        } else if (!OnStateImage(index, pos)) {
            // The row under the pointer is the one meant, whatever the first click selected.
            setCurrentIndex(index);
            emit RowDoubleClicked();
        }
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}
