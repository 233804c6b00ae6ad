/*
 * Implements a toolbar whose buttons are drawn either raised by the toolkit or flat by the bar
 * itself. LoadToolBar makes one button per command, and the setters push size, picture and label
 * changes to all of them. In flat mode the buttons report the mouse to TrackHot, which keeps the
 * index of the hot button in m_nHotButton, with a timer to end that state if a leave is missed.
 * Each button's paint event calls back into PaintFlatButton, which reads that index and the cached
 * palette colours.
 */
#include "shell/ui/ToolBarEx.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTimerEvent>
#include <algorithm>
#include <cmath>

#include "framework/ui/CommandBinder.h"
#include "resources/ToolbarResource.h"

namespace {
// Period of the check that the cursor is still over the bar while a button is hot.
constexpr int kTrackMilliseconds = 250;
// The label font: small enough for five letters under a 16-pixel picture in a 56-pixel button.
constexpr int kLabelPixelSize = 11;

void DrawFrame(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    p.setPen(topLeft);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(bottomRight);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

// An id with a picture in neither size gives a null icon, which makes LoadToolBar fail.
QIcon ToolbarIcon(int id) {
    QIcon icon;
    for (int size : {16, 32}) {
        const std::string path = ToolbarPicture(id, size);
        if (!path.empty()) {
            // QIcon finds the NAME@2x.png beside each file by itself.
            icon.addFile(QString::fromStdString(path), QSize(size, size));
        }
    }
    return icon;
}
}  // namespace

CToolBarButton::CToolBarButton(CToolBarEx& bar, int id) : QToolButton(&bar), m_bar(bar), m_nID(id) {
    setObjectName(QString("Button%1").arg(id));
    // A click on the button must not take the keyboard focus from the widget that has it.
    setFocusPolicy(Qt::NoFocus);
}

void CToolBarButton::paintEvent(QPaintEvent*) {
    if (!m_bar.IsFlat()) {
        // The toolkit's raised button, with the bar's label instead of the command's text.
        QStylePainter p(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        option.text = m_bar.ButtonText(m_nID);
        p.drawComplexControl(QStyle::CC_ToolButton, option);
        return;
    }
    QPainter p(this);
    m_bar.PaintFlatButton(*this, p);
}

// Reports the hover to the bar, then passes the event on so that QToolButton's own handling still
// runs.
bool CToolBarButton::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::Enter:
            m_bar.TrackHot(this, true);
            break;
        case QEvent::Leave:
            m_bar.TrackHot(this, false);
            break;
        default:
            break;
    }
    return QToolButton::event(event);
}

CToolBarEx::CToolBarEx(const QString& title, int barId, QWidget* parent)
    : QToolBar(title, parent), m_nBarId(barId) {
    setProperty("barId", barId);
    m_fontText = font();
    m_fontText.setPixelSize(kLabelPixelSize);
    ReadColours();
}

// Id 0 stands for a separator. The first command without a picture ends the loading with false,
// and the items added before it stay in the bar. An imageSize of 16 gives buttons of 23 by 22.
bool CToolBarEx::LoadToolBar(CCommandBinder& binder, const std::vector<int>& items, int imageSize) {
    m_imageSize = QSize(imageSize, imageSize);
    // The resource's button: the picture with a 3-pixel margin each side, one more across.
    m_buttonSize = QSize(imageSize + 7, imageSize + 6);
    setIconSize(m_imageSize);
    for (int id : items) {
        if (id == 0) {
            addSeparator();
            continue;
        }
        QAction* action = binder.Action(id);
        const QIcon icon = ToolbarIcon(id);
        if (icon.isNull()) {
            return false;
        }
        action->setIcon(icon);
        // The action may also sit in a menu, which should not show the toolbar picture.
        action->setIconVisibleInMenu(false);
        auto* button = new CToolBarButton(*this, id);
        button->setDefaultAction(action);
        addWidget(button);
        // After adding: the bar makes every tool button it receives auto-raised.
        ApplyButtonGeometry(button);
    }
    ComputeImageOffset();
    return true;
}

void CToolBarEx::ApplyButtonGeometry(CToolBarButton* button) const {
    button->setFixedSize(m_buttonSize);
    button->setIconSize(m_imageSize);
    button->setAutoRaise(false);
    button->setToolButtonStyle(m_bHasLabels ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    button->setFont(m_fontText);
}

// The position in this list is the index that m_nHotButton holds. Separators and the bar's other
// children are skipped, so for the items 5, 0, 7 the button of command 7 has index 1.
std::vector<CToolBarButton*> CToolBarEx::Buttons() const {
    // In the order they were added, which is the order of the children.
    std::vector<CToolBarButton*> buttons;
    for (QObject* child : children()) {
        if (auto* b = qobject_cast<CToolBarButton*>(child)) {
            buttons.push_back(b);
        }
    }
    return buttons;
}

CToolBarButton* CToolBarEx::Button(int id) const {
    for (CToolBarButton* b : Buttons()) {
        if (b->CommandId() == id) {
            return b;
        }
    }
    return nullptr;
}

void CToolBarEx::SetButtonSize(QSize size) {
    if (size.isEmpty()) {
        return;  // refused: the offset stays as it was
    }
    m_buttonSize = size;
    for (CToolBarButton* b : Buttons()) {
        ApplyButtonGeometry(b);
    }
    ComputeImageOffset();
}

void CToolBarEx::SetBitmapSize(QSize size) {
    if (size.isEmpty()) {
        return;
    }
    m_imageSize = size;
    setIconSize(size);
    for (CToolBarButton* b : Buttons()) {
        ApplyButtonGeometry(b);
    }
    ComputeImageOffset();
}

// The label is kept as a property of the button, apart from the action's own text. The first label
// given to a known id switches all buttons to the layout with text under the picture, even if the
// text is empty; an unknown id changes nothing.
void CToolBarEx::SetButtonText(int id, const QString& text) {
    CToolBarButton* button = Button(id);
    if (button == nullptr) {
        return;
    }
    button->setProperty("label", text);
    if (!m_bHasLabels) {
        m_bHasLabels = true;
        for (CToolBarButton* b : Buttons()) {
            ApplyButtonGeometry(b);
        }
        ComputeImageOffset();
    }
    button->update();
}

QString CToolBarEx::ButtonText(int id) const {
    CToolBarButton* button = Button(id);
    return button == nullptr ? QString() : button->property("label").toString();
}

// Centres the picture across, and also down while there are no labels: 16 in 23 by 22 gives (3,
// 3). It depends on both sizes and the label state, so a change to one of them must be followed by
// this call.
void CToolBarEx::ComputeImageOffset() {
    m_ptImageOffset.setX((m_buttonSize.width() - m_imageSize.width()) / 2);
    m_ptImageOffset.setY(m_bHasLabels ? kTopBorder
                                      : (m_buttonSize.height() - m_imageSize.height()) / 2);
}

// Caches the colours, so it has to run again when the palette changes. Embossed tells background
// from drawing by comparing pixels with the same cached values that PaintFlatButton painted with.
void CToolBarEx::ReadColours() {
    const QPalette& pal = palette();
    m_clrFace = pal.color(QPalette::Button);
    m_clrHighlight = pal.color(QPalette::Light);
    m_clrShadow = pal.color(QPalette::Dark);
    m_clrLight = pal.color(QPalette::Midlight);
    // Without a colour of its own between face and highlight, a checked button would not show.
    if (m_clrLight == m_clrFace) {
        m_clrLight = m_clrHighlight;
    }
}

void CToolBarEx::SetFlat(bool flat) {
    if (m_bFlat == flat) {
        return;
    }
    m_bFlat = flat;
    // The tracking timer may still be running; its next tick finds no hot button and stops it.
    m_nHotButton = -1;
    update();
    for (CToolBarButton* b : Buttons()) {
        b->update();
    }
}

// Makes an enabled button hot on entry and ends the state on leave, repainting the old and the new
// one only on a change. Enter and leave may come in either order: if button 3 is entered before
// button 2 is left, the index is already 3 and the late leave of 2 is ignored.
void CToolBarEx::TrackHot(CToolBarButton* button, bool entered) {
    if (!m_bFlat) {
        return;
    }
    const std::vector<CToolBarButton*> buttons = Buttons();
    const auto it = std::find(buttons.begin(), buttons.end(), button);
    if (it == buttons.end()) {
        return;
    }
    const int index = static_cast<int>(it - buttons.begin());
    const int previous = m_nHotButton;
    if (entered && button->isEnabled()) {
        m_nHotButton = index;
        m_trackTimer.start(kTrackMilliseconds, this);
    } else if (previous == index) {
        m_nHotButton = -1;
    }
    if (previous != m_nHotButton) {
        if (previous >= 0 && previous < static_cast<int>(buttons.size())) {
            buttons[static_cast<size_t>(previous)]->update();
        }
        button->update();
    }
}

void CToolBarEx::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_trackTimer.timerId()) {
        QToolBar::timerEvent(event);
        return;
    }
    // A leave the window system never reported still ends the hot state within one tick.
    if (m_nHotButton >= 0 && rect().contains(mapFromGlobal(QCursor::pos()))) {
        return;
    }
    const std::vector<CToolBarButton*> buttons = Buttons();
    // The list is built anew, so the stored index is checked against its present size.
    if (m_nHotButton >= 0 && m_nHotButton < static_cast<int>(buttons.size())) {
        buttons[static_cast<size_t>(m_nHotButton)]->update();
    }
    // update only schedules the repaint, so the button is painted after this reset and no longer
    // as hot.
    m_nHotButton = -1;
    m_trackTimer.stop();
}

// Draws background, frame, picture and label into an off-screen canvas and copies it to the
// button. The custom-draw hook runs first: it can change the text colour, or set skipDefault to
// suppress all drawing here. A checked button is drawn like a pressed one, with picture and label
// shifted by one pixel.
void CToolBarEx::PaintFlatButton(CToolBarButton& button, QPainter& painter) {
    const std::vector<CToolBarButton*> buttons = Buttons();
    const auto it = std::find(buttons.begin(), buttons.end(), &button);
    const int index = it == buttons.end() ? -1 : static_cast<int>(it - buttons.begin());
    const bool down = button.isChecked() || button.isDown();
    const bool hot = index >= 0 && index == m_nHotButton;
    const bool enabled = button.isEnabled();
    const int d = down ? 1 : 0;
    const QRect r = button.rect();

    ItemDraw item{button.CommandId(), button.geometry(),
                  (enabled ? 0u : kItemDisabled) | (down ? kItemChecked : 0u), Qt::black};
    if (m_customDraw) {
        m_customDraw(*this, item);
        if (item.skipDefault) {
            return;
        }
    }

    const qreal dpr = button.devicePixelRatioF();
    // Sized in device pixels, so that it stays sharp on scaled screens: 23 by 22 at ratio 1.5
    // gives 35 by 33. With the ratio set, the drawing below still uses the button's logical
    // coordinates.
    QImage canvas((QSizeF(r.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(dpr);
    {
        // The inner block ends this painter before the canvas is read and replaced by Embossed.
        QPainter p(&canvas);
        p.fillRect(r, down && !hot ? m_clrLight : m_clrFace);
        const QRect edge = r.adjusted(0, 0, -1, -1);
        if (down) {
            // Shadow at the top left looks sunken; the hot frame below swaps the colours and looks
            // raised.
            DrawFrame(p, edge, m_clrShadow, m_clrHighlight);
            if (!hot) {
                DrawFrame(p, edge.adjusted(1, 1, -1, -1), m_clrFace, m_clrFace);
            }
        } else if (hot && enabled) {
            DrawFrame(p, edge, m_clrHighlight, m_clrShadow);
        }
        const int x = (r.width() - m_imageSize.width()) / 2;
        const int y = m_ptImageOffset.y();
        const QPixmap picture = button.icon().pixmap(m_imageSize, dpr);
        p.drawPixmap(QRect(QPoint(x + d, y + d), m_imageSize), picture);
        const QString label = ButtonText(button.CommandId());
        if (!label.isEmpty()) {
            p.setFont(m_fontText);
            p.setPen(item.textColor);
            // In a button 56 wide, r.right() is 55, so the label's area runs from 3 to 52, or from
            // 4 to 53 when down.
            const QRect textRect(QPoint(3 + d, m_imageSize.height() + y + 1 + d),
                                 QPoint(r.right() - 3 + d, r.bottom() - 3 + d));
            p.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, label);
        }
    }
    if (!enabled) {
        canvas = Embossed(canvas);
    }
    painter.drawImage(QPoint(0, 0), canvas);
}

QImage CToolBarEx::Embossed(const QImage& canvas) const {
    // The picture and label as they are now, engraved: what is neither face nor highlight
    // becomes a highlight copy one pixel down and right under a shadow copy in place.
    const QImage source = canvas.convertToFormat(QImage::Format_ARGB32);
    // One logical pixel in device pixels, at least 1: ratio 1.25 gives 1, ratio 2 gives 2.
    const int step = std::max(1, static_cast<int>(std::lround(canvas.devicePixelRatio())));
    const QRgb face = m_clrFace.rgb();
    const QRgb highlight = m_clrHighlight.rgb();
    const QRgb shadow = m_clrShadow.rgb();
    QImage result(source.size(), QImage::Format_ARGB32);
    result.fill(face);
    const auto marked = [&](int x, int y) {
        // Alpha is forced to opaque on both sides, so that only the colour decides.
        const QRgb c = source.pixel(x, y) | 0xff000000u;
        return c != (face | 0xff000000u) && c != (highlight | 0xff000000u);
    };
    // The highlight pass must come first, so that the shadow wins where both fall. At step 2, a
    // marked pixel at (10, 10) puts highlight on (12, 12) and shadow on (10, 10); if (12, 12) is
    // marked too, it ends as shadow.
    for (int pass = 0; pass < 2; ++pass) {
        const int off = pass == 0 ? step : 0;
        const QRgb colour = pass == 0 ? highlight : shadow;
        for (int y = 0; y < source.height(); ++y) {
            for (int x = 0; x < source.width(); ++x) {
                if (marked(x, y) && x + off < result.width() && y + off < result.height()) {
                    result.setPixel(x + off, y + off, colour);
                }
            }
        }
    }
    // Without the ratio, the image would be drawn too large on a scaled screen.
    result.setDevicePixelRatio(canvas.devicePixelRatio());
    return result;
}

void CToolBarEx::paintEvent(QPaintEvent* event) {
    if (!m_bFlat) {
        QToolBar::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.fillRect(rect(), m_clrFace);
    if (isFloating() || !isMovable()) {
        return;
    }
    // Two raised grip lines at the leading edge.
    QRect grip = rect().adjusted(4, 4, -4, -4);
    const bool horizontal = orientation() == Qt::Horizontal;
    if (horizontal) {
        grip.setWidth(3);
    } else {
        grip.setHeight(3);
    }
    for (int i = 0; i < 2; ++i) {
        // In a horizontal bar the frames cover columns 4 to 5 and 7 to 8, since the 3-pixel grip
        // loses one to the adjustment and then moves by 3.
        DrawFrame(p, grip.adjusted(0, 0, -1, -1), m_clrHighlight, m_clrShadow);
        grip.translate(horizontal ? 3 : 0, horizontal ? 0 : 3);
    }
}

void CToolBarEx::changeEvent(QEvent* event) {
    QToolBar::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        // Has to come before the repaint is carried out, or flat buttons would be drawn in the old
        // colours.
        ReadColours();
        update();
    }
}
