// The Qt implementation of the program's dialogs.
#include "widgets/qtdialogs.h"

#include "basic/dialogs.h"
#include "widgets/fontdialog.h"

#include <QApplication>
#include <QClipboard>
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
#include <QTextBoundaryFinder>

#include <optional>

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

// A quoted word of at most this many characters between its quotes is kept on one line.
constexpr int kKeptQuotedChars = 16;
constexpr char16_t kWordJoiner = 0x2060;

// A quoted word (the quotes with what they hold) with a word joiner between every two of its
// characters, or nullopt when it is too long to keep on one line or holds a line break.
std::optional<QString> joinedWord(QStringView word) {
    if (word.contains(QLatin1Char('\n'))) return std::nullopt;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word.toString());
    QString out;
    qsizetype from = 0;
    int characters = 0;
    for (qsizetype at = graphemes.toNextBoundary(); at > 0; at = graphemes.toNextBoundary()) {
        if (from > 0) out += QChar(kWordJoiner);
        out += word.mid(from, at - from);
        from = at;
        ++characters;
    }
    if (characters - 2 > kKeptQuotedChars) return std::nullopt;
    return out;
}

}  // namespace

QString keepQuotedWordsWhole(const QString& text) {
    const QChar open(0x201C), close(0x201D);
    QString out;
    qsizetype done = 0;
    for (qsizetype start = text.indexOf(open); start >= 0; start = text.indexOf(open, done)) {
        const qsizetype end = text.indexOf(close, start + 1);
        if (end < 0) break;
        const QStringView word = QStringView(text).mid(start, end - start + 1);
        out += QStringView(text).mid(done, start - done);
        if (const std::optional<QString> joined = joinedWord(word))
            out += *joined;
        else
            out += word;
        done = end + 1;
    }
    out += QStringView(text).mid(done);
    return out;
}

namespace {

// The program's message box: its text with quoted words kept whole, as the box may break
// Chinese text between any two characters. Text selected in it and copied goes to the clipboard
// (or the selection) without the joiners.
class MessageBox : public QMessageBox {
public:
    MessageBox(const QString& text, QWidget* parent) : QMessageBox(parent) {
        setText(keepQuotedWordsWhole(text));
        QClipboard* clipboard = QGuiApplication::clipboard();
        connect(clipboard, &QClipboard::changed, this, [this, clipboard](QClipboard::Mode mode) {
            const QString copied = clipboard->text(mode);
            if (copied.contains(QChar(kWordJoiner)) && this->text().contains(copied))
                clipboard->setText(QString(copied).remove(QChar(kWordJoiner)), mode);
        });
    }
};

class QtDialogs : public Dialogs {
public:
    MsgAnswer messageBox(const QString& text, MsgButtons buttons, MsgIcon icon,
                         const QString& title) override {
        MessageBox box(text, dialogParent());
        box.setWindowTitle(title.isEmpty() ? programTitle() : title);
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
