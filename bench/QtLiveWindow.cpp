// A bare Qt Widgets window painting live frames: one top-level widget the size of the frame that
// draws a 32-bit image 30 times a second, a few of its lines changed before each paint so that
// every frame is a real paint of the whole picture. It is what any Qt Widgets program showing
// live video costs at least, to measure the desktop program's live video against.
//
// usage: qt_live_window WxH   (the window's title is "qt_live_window WxH")
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

constexpr int kFrameMs = 33;
// Lines changed per frame: a band moving down the picture.
constexpr int kBandLines = 4;

class CLiveWindow : public QWidget {
public:
    explicit CLiveWindow(const QSize& size) : m_image(size, QImage::Format_RGB32) {
        for (int y = 0; y < m_image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(m_image.scanLine(y));
            for (int x = 0; x < m_image.width(); ++x) {
                line[x] = qRgb((x * 255) / m_image.width(), (y * 255) / m_image.height(), 128);
            }
        }
        // The picture covers the whole widget: nothing is filled under it.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setFixedSize(size);
        setWindowTitle(QString("qt_live_window %1x%2").arg(size.width()).arg(size.height()));
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &CLiveWindow::NextFrame);
        m_timer.start(kFrameMs);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(QPoint(0, 0), m_image);
    }

private:
    void NextFrame() {
        const int height = m_image.height();
        for (int i = 0; i < kBandLines; ++i) {
            auto* line = reinterpret_cast<QRgb*>(m_image.scanLine((m_nLine + i) % height));
            for (int x = 0; x < m_image.width(); ++x) {
                line[x] ^= 0x00ffffffu;
            }
        }
        m_nLine = (m_nLine + kBandLines) % height;
        update();
    }

    QImage m_image;
    QTimer m_timer;
    int m_nLine = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int width = 0;
    int height = 0;
    char rest = 0;
    if (argc != 2 || std::sscanf(argv[1], "%dx%d%c", &width, &height, &rest) != 2 || width <= 0 ||
        height <= 0 || width > 16384 || height > 16384) {
        std::fprintf(stderr, "usage: %s WxH (the frame size, e.g. 640x480)\n", argv[0]);
        return 2;
    }
    CLiveWindow window(QSize(width, height));
    window.move(0, 0);
    window.show();
    return QApplication::exec();
}
