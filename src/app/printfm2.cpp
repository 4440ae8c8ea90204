/*
 * Builds the print-choice window: five buttons stacked 360 twips apart, each sending its
 * PrintChoice to choosePrintWindow, and a return button below them that closes the form;
 * activation re-centres the window.
 */
#include "app/printfm2.h"

#include "app/printmenu.h"
#include "basic/twips.h"
#include "widgets/controls.h"

printFm2::printFm2() : Form(QStringLiteral("printFm2")) {
    setWindowTitle(QStringLiteral("打印选择"));
    setBorder(Border::FixedDialog, false);
    // Each button's click handler captures its choice by value, so it keeps working after make
    // returns; make also returns the button so the constructor can store it in its field.
    auto make = [this](const char* name, const QString& caption, int top, PrintChoice choice) {
        auto* b = new QPushButton(caption, client());
        b->setObjectName(QString::fromLatin1(name));
        platform::placeTwips(b, 240, top, 1935, 375);
        connect(b, &QPushButton::clicked, this, [choice] { choosePrintWindow(choice); });
        return b;
    };
    Command5 = make("Command5", QStringLiteral("打印标签"), 240, PrintChoice::Labels);
    Command6 = make("Command6", QStringLiteral("打印信封"), 600, PrintChoice::Envelopes);
    Command3 = make("Command3", QStringLiteral("打印通信录(格式1)"), 960, PrintChoice::Book1);
    Command9 = make("Command9", QStringLiteral("打印通信录(格式2)"), 1320, PrintChoice::Book2);
    Command1 = make("Command1", QStringLiteral("打印通信录(格式3)"), 1680, PrintChoice::Book3);
    Command7 = new QPushButton(QStringLiteral("返   回"), client());
    Command7->setObjectName(QStringLiteral("Command7"));
    platform::placeTwips(Command7, 240, 2280, 1935, 375);
    connect(Command7, &QPushButton::clicked, this, [this] { closeForm(); });
    setTwipsSize(2460, 2910);
}

void printFm2::Form_Activate() {
    centreOnScreen();
}
