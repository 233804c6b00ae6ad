/*
 * Builds the box from its generated form, hands the credit text to the scrolling control and
 * starts it rolling at once, so a caller only has to show the dialog.
 */
#include "shell/ui/AboutBox.h"

#include <QPixmap>
#include <QPushButton>

#include "resources/ResourceIds.h"
#include "shell/ui/ScrollingCredits.h"
#include "ui_AboutBox.h"

// The adjacent literals join into one string, so a line feed or carriage return has to stand
// directly before the next bar to mark the line it ends.
const char* const CAboutBox::kCredits =
    "Tessivo Version 1.0\n"
    "||Copyright (C) 2026 Brenlo. All rights reserved."
    "||Development & Support\r"
    "|The Tessivo development team, the Brenlo support desk"
    "||||Special thanks to: everyone who ran a camera, a schedule and an upload for months"
    "||||";

CAboutBox::CAboutBox(QWidget* parent) : QDialog(parent), m_pUi(std::make_unique<Ui::AboutBox>()) {
    m_pUi->setupUi(this);
    // A box with a modal frame and no caption.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setProperty("template", ids::IDD_ABOUTBOX);
    m_pUi->IDC_1079->setPixmap(QPixmap(":/pictures/splash.png"));
    connect(m_pUi->IDOK, &QPushButton::clicked, this, &QDialog::accept);
    m_pUi->IDC_1077->LoadLines(kCredits, '|');
    m_pUi->IDC_1077->SelectSpeed(1);
    m_pUi->IDC_1077->SetColourEntry(0, Qt::black);
    m_pUi->IDC_1077->BeginRolling();
    m_pUi->IDOK->setFocus();
}

// Defined here because the unique_ptr needs the complete Ui::AboutBox to delete it.
CAboutBox::~CAboutBox() = default;

CScrollingCredits& CAboutBox::Credits() const {
    return *m_pUi->IDC_1077;
}
