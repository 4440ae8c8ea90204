// Dialogs that answer from queues and record what was shown: for tests and offscreen tools.
#pragma once

#include "basic/dialogs.h"

#include <deque>
#include <functional>
#include <vector>

namespace platform {

class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        QString kind;  // "message", "input", "open", "font", "printSetup"
        QString text;  // message text or prompt
        QString title;
        MsgButtons buttons = MsgButtons::Ok;
        MsgIcon icon = MsgIcon::None;
        QString defaultText;  // input boxes
    };

    // Queued answers; when a queue is empty the dialog is cancelled (message boxes answer
    // OK, or Cancel where OK is not offered).
    std::deque<MsgAnswer> messageAnswers;
    std::deque<QString> inputAnswers;
    std::deque<std::optional<OpenFileResult>> openAnswers;
    std::deque<std::optional<FontChoice>> fontAnswers;
    std::deque<std::optional<PrintSetupResult>> printSetupAnswers;
    // What a confirmed print setup chose, applied to the printer it was shown (a printer, a
    // PDF file …), in turn; none queued leaves the printer as it was shown.
    std::deque<std::function<void(QPrinter&)>> printSetupChoices;
    std::vector<Shown> shown;

    MsgAnswer messageBox(const QString& text, MsgButtons buttons, MsgIcon icon,
                         const QString& title) override;
    QString inputBox(const QString& prompt, const QString& title,
                     const QString& defaultText) override;
    std::optional<OpenFileResult> openFile(const OpenFileRequest& request) override;
    std::optional<FontChoice> chooseFont(const TextItemFont& initial,
                                         const QString& title) override;
    std::optional<PrintSetupResult> printSetup(QPrinter& printer) override;

    // The last request given to openFile, for checking its filters and title.
    OpenFileRequest lastOpenRequest;
    TextItemFont lastFontInitial;

    // Texts of the message boxes shown so far, in order.
    QStringList messages() const;
    void clear() { shown.clear(); }
};

// Installs a fresh ScriptedDialogs and returns it.
std::shared_ptr<ScriptedDialogs> installScriptedDialogs();

}  // namespace platform
