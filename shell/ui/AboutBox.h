#pragma once
// The about box: the program's picture above the scrolling credits, and an OK button.
#include <QDialog>
#include <memory>

class CScrollingCredits;
namespace Ui {
class AboutBox;
}

class CAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit CAboutBox(QWidget* parent = nullptr);
    ~CAboutBox() override;

    CScrollingCredits& Credits() const;
    // The credit lines, separated by "|": a line ending in a line feed is a heading, one ending
    // in a carriage return an underlined sub-heading.
    static const char* const kCredits;

private:
    std::unique_ptr<Ui::AboutBox> m_pUi;
};
