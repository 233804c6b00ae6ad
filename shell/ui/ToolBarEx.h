#pragma once
// A toolbar with two looks: raised buttons as the toolkit draws them, or flat buttons painted
// here, which rise under the mouse, sink when checked, show an engraved picture when disabled,
// and carry a gripper. Before each flat button is painted, the bar asks its owner (the
// custom-draw hook) whether to change the label's colour.
#include <QBasicTimer>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <vector>

class CCommandBinder;
class CToolBarEx;

class CToolBarButton : public QToolButton {
    Q_OBJECT
public:
    CToolBarButton(CToolBarEx& bar, int id);
    int CommandId() const { return m_nID; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    CToolBarEx& m_bar;
    int m_nID;
};

class CToolBarEx : public QToolBar {
    Q_OBJECT
public:
    // Item states as the custom-draw hook receives them.
    static constexpr unsigned kItemDisabled = 4;
    static constexpr unsigned kItemChecked = 8;
    struct ItemDraw {
        int id;
        QRect rect;  // in bar coordinates
        unsigned state;
        QColor textColor;
        bool skipDefault = false;
    };
    using CustomDraw = std::function<void(CToolBarEx& bar, ItemDraw& item)>;

    CToolBarEx(const QString& title, int barId, QWidget* parent);

    // One button per command of the list (0: a separator), each with its picture at the bar's
    // image size and, when given, its label. False when a button has no picture.
    bool LoadToolBar(CCommandBinder& binder, const std::vector<int>& items, int imageSize);
    void SetButtonSize(QSize size);
    void SetBitmapSize(QSize size);
    // Labels make the buttons show text under the picture.
    void SetButtonText(int id, const QString& text);
    bool HasLabels() const { return m_bHasLabels; }
    QString ButtonText(int id) const;
    CToolBarButton* Button(int id) const;
    std::vector<CToolBarButton*> Buttons() const;
    int BarId() const { return m_nBarId; }

    void SetFlat(bool flat);
    bool IsFlat() const { return m_bFlat; }
    void SetCustomDraw(CustomDraw hook) { m_customDraw = std::move(hook); }
    int HotButton() const { return m_nHotButton; }

    // Paints one button the flat way; called by the button.
    void PaintFlatButton(CToolBarButton& button, QPainter& painter);
    // The mouse entered or left a button: only the buttons whose hot state changes repaint.
    void TrackHot(CToolBarButton* button, bool entered);

    QSize ButtonSize() const { return m_buttonSize; }
    QSize ImageSize() const { return m_imageSize; }
    QPoint ImageOffset() const { return m_ptImageOffset; }
    QColor FaceColour() const { return m_clrFace; }
    QColor HighlightColour() const { return m_clrHighlight; }
    QColor ShadowColour() const { return m_clrShadow; }
    QColor LightColour() const { return m_clrLight; }

    // The width of the top border, where a labelled bar puts its pictures.
    static constexpr int kTopBorder = 2;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void ReadColours();
    void ComputeImageOffset();
    void ApplyButtonGeometry(CToolBarButton* button) const;
    QImage Embossed(const QImage& canvas) const;

    int m_nBarId;
    bool m_bFlat = true;
    QPoint m_ptImageOffset;
    QColor m_clrFace;
    QColor m_clrHighlight;
    QColor m_clrShadow;
    QColor m_clrLight;
    int m_nHotButton = -1;
    QBasicTimer m_trackTimer;
    QFont m_fontText;
    QSize m_buttonSize;
    QSize m_imageSize;
    bool m_bHasLabels = false;
    CustomDraw m_customDraw;
};
