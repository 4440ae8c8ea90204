// The Qt implementation of the program's dialogs.
#include "widgets/qtdialogs.h"

#include "basic/dialogs.h"
#include "widgets/fontdialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>

namespace platform {

namespace {

QWidget* dialogParent() {
    return QApplication::activeWindow();
}

// The width a window manager's title bar needs to show `title` whole: the title in the title
// bar's font, and room for the window's icon and three buttons (each as wide as the bar is high)
// and the frame on either side.
int titleBarWidth(const QWidget& window, const QString& title) {
    const QStyle* style = window.style();
    const int barHeight = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    const int frame = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);  // as most title bars draw it
    return QFontMetrics(font).horizontalAdvance(title) + 4 * barHeight + 2 * frame;
}

class QtDialogs : public Dialogs {
public:
    MsgAnswer messageBox(const QString& text, MsgButtons buttons, MsgIcon icon,
                         const QString& title) override {
        QMessageBox box(dialogParent());
        box.setWindowTitle(title.isEmpty() ? programTitle() : title);
        box.setText(text);
        switch (icon) {
            case MsgIcon::Information:
                box.setIcon(QMessageBox::Information);
                break;
            case MsgIcon::Question:
                box.setIcon(QMessageBox::Question);
                break;
            case MsgIcon::Warning:
                box.setIcon(QMessageBox::Warning);
                break;
            case MsgIcon::Critical:
                box.setIcon(QMessageBox::Critical);
                break;
            case MsgIcon::None:
                break;
        }
        QMessageBox::StandardButtons b;
        switch (buttons) {
            case MsgButtons::Ok:
                b = QMessageBox::Ok;
                break;
            case MsgButtons::OkCancel:
                b = QMessageBox::Ok | QMessageBox::Cancel;
                break;
            case MsgButtons::YesNo:
                b = QMessageBox::Yes | QMessageBox::No;
                break;
            case MsgButtons::YesNoCancel:
                b = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
                break;
        }
        box.setStandardButtons(b);
        // A box sizes itself to its text and buttons, which can leave its title bar too narrow
        // for the title: a row as wide as the title needs holds it open.
        if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
            grid->addItem(new QSpacerItem(titleBarWidth(box, box.windowTitle()), 0,
                                          QSizePolicy::Minimum, QSizePolicy::Fixed),
                          grid->rowCount(), 0, 1, grid->columnCount());
        switch (box.exec()) {
            case QMessageBox::Ok:
                return MsgAnswer::Ok;
            case QMessageBox::Yes:
                return MsgAnswer::Yes;
            case QMessageBox::No:
                return MsgAnswer::No;
            default:
                return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
        }
    }

    QString inputBox(const QString& prompt, const QString& title,
                     const QString& defaultText) override {
        bool ok = false;
        const QString text =
            QInputDialog::getText(dialogParent(), title.isEmpty() ? programTitle() : title, prompt,
                                  QLineEdit::Normal, defaultText, &ok);
        return ok ? text : QString();
    }

    std::optional<OpenFileResult> openFile(const OpenFileRequest& request) override {
        QFileDialog dialog(dialogParent(), request.title);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dialog.setNameFilters(request.filters);
        if (request.filterIndex >= 1 && request.filterIndex <= request.filters.size())
            dialog.selectNameFilter(request.filters[request.filterIndex - 1]);
        dialog.setDefaultSuffix(request.defaultExt);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        const QString path = dialog.selectedFiles().first();
        return OpenFileResult{path, QFileInfo(path).fileName()};
    }

    std::optional<FontChoice> chooseFont(const TextItemFont& initial,
                                         const QString& title) override {
        // The program's own dialog: Qt's has no colour.
        FontDialog dialog(initial, title, dialogParent());
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return FontChoice{dialog.font()};
    }

    std::optional<PrintSetupResult> printSetup(QPrinter& printer) override {
        QPrintDialog dialog(&printer, dialogParent());
        dialog.setWindowTitle(QStringLiteral("打印设置"));
        // A setup, not a print: the printer (or a PDF file), its paper and orientation; no
        // page range or copies.
        dialog.setOptions(QAbstractPrintDialog::PrintToFile |
                          QAbstractPrintDialog::PrintShowPageSize);
        // Confirming chooses the printer; it prints nothing.
        if (auto* box = dialog.findChild<QDialogButtonBox*>()) {
            if (QPushButton* ok = box->button(QDialogButtonBox::Ok))
                ok->setText(QStringLiteral("确定"));
            if (QPushButton* cancel = box->button(QDialogButtonBox::Cancel))
                cancel->setText(QStringLiteral("取消"));
        }
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return PrintSetupResult{printer.pageLayout().orientation() == QPageLayout::Landscape};
    }
};

}  // namespace

void installQtDialogs() {
    setDialogs(std::make_shared<QtDialogs>());
}

}  // namespace platform
