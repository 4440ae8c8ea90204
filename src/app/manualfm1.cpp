/*
 * Shows the user guide in a read-only text box inside a group box. Form_Load reads 用户指南C.txt from
 * the shared appFolder and decodes it from code page 936. If the file cannot be opened, the box
 * shows the native path that was tried instead.
 */
#include "app/manualfm1.h"

#include "basic/encoding.h"
#include "basic/twips.h"
#include "core/appstate.h"
#include "widgets/controls.h"

#include <QDir>
#include <QFile>

manualFm1::manualFm1() : Form(QStringLiteral("manualFm1")) {
    setWindowTitle(QStringLiteral("帮助"));
    setBorder(Border::FixedToolWindow, false);
    Frame1 = new QGroupBox(QStringLiteral("操作说明"), client());
    Frame1->setObjectName(QStringLiteral("Frame1"));
    platform::placeTwips(Frame1, 120, 120, 8655, 6975);
    RichTextBox1 = new QTextEdit(Frame1);
    RichTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
    RichTextBox1->setReadOnly(true);
    platform::placeTwips(RichTextBox1, 120, 240, 8415, 6615);
    setTwipsSize(8895, 7200);
}

void manualFm1::Form_Load() {
    centreOnScreen();
    // appFolder is filled in by mainFm1::Form_Load.
    const QString path = QDir(core::state().appFolder).filePath(QStringLiteral("用户指南C.txt"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        RichTextBox1->setPlainText(
            QStringLiteral("找不到用户指南：%1").arg(QDir::toNativeSeparators(path)));
        return;
    }
    // The guide is plain text in code page 936.
    RichTextBox1->setPlainText(platform::decodeCp936(file.readAll()));
}
