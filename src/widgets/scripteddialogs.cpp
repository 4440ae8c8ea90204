/*
 * Each dialog method first records a Shown entry and then pops its answer from the matching queue.
 * An empty queue gives the cancelled result: an empty string, nullopt, or a button chosen by the
 * box's buttons. openFile and chooseFont also keep the request or initial font they were given, so
 * tests can check them later.
 */
#include "widgets/scripteddialogs.h"

namespace platform {

MsgAnswer ScriptedDialogs::messageBox(const QString& text, MsgButtons buttons, MsgIcon icon,
                                      const QString& title) {
    shown.push_back({QStringLiteral("message"), text, title, buttons, icon, QString()});
    if (!messageAnswers.empty()) {
        const MsgAnswer a = messageAnswers.front();
        messageAnswers.pop_front();
        return a;
    }
    // With no queued answer, a Yes/No box answers No, Yes/No/Cancel answers Cancel, and Ok or
    // OkCancel answers Ok.
    switch (buttons) {
        case MsgButtons::YesNo:
            return MsgAnswer::No;
        case MsgButtons::YesNoCancel:
            return MsgAnswer::Cancel;
        default:
            return MsgAnswer::Ok;
    }
}

QString ScriptedDialogs::inputBox(const QString& prompt, const QString& title,
                                  const QString& defaultText) {
    // Buttons and icon are placeholders here; the default text is kept so tests can check it.
    shown.push_back(
        {QStringLiteral("input"), prompt, title, MsgButtons::OkCancel, MsgIcon::None, defaultText});
    if (inputAnswers.empty()) return QString();
    const QString a = inputAnswers.front();
    inputAnswers.pop_front();
    return a;
}

std::optional<OpenFileResult> ScriptedDialogs::openFile(const OpenFileRequest& request) {
    lastOpenRequest = request;
    shown.push_back({QStringLiteral("open"), QString(), request.title, MsgButtons::OkCancel,
                     MsgIcon::None, QString()});
    if (openAnswers.empty()) return std::nullopt;
    auto a = openAnswers.front();
    openAnswers.pop_front();
    return a;
}

std::optional<FontChoice> ScriptedDialogs::chooseFont(const TextItemFont& initial,
                                                      const QString& title) {
    lastFontInitial = initial;
    // The initial font's name goes in defaultText.
    shown.push_back({QStringLiteral("font"), QString(), title, MsgButtons::OkCancel, MsgIcon::None,
                     initial.FontName});
    if (fontAnswers.empty()) return std::nullopt;
    auto a = fontAnswers.front();
    fontAnswers.pop_front();
    return a;
}

std::optional<PrintSetupResult> ScriptedDialogs::printSetup(QPrinter& printer) {
    shown.push_back({QStringLiteral("printSetup"), QString(), QString(), MsgButtons::OkCancel,
                     MsgIcon::None, QString()});
    if (printSetupAnswers.empty()) return std::nullopt;
    auto a = printSetupAnswers.front();
    printSetupAnswers.pop_front();
    // A choice is applied only when the popped answer confirms; after a cancel, the queued choices
    // wait for a later confirmed setup.
    if (a && !printSetupChoices.empty()) {
        printSetupChoices.front()(printer);
        printSetupChoices.pop_front();
    }
    return a;
}

QStringList ScriptedDialogs::messages() const {
    QStringList out;
    for (const auto& s : shown)
        if (s.kind == QLatin1String("message")) out << s.text;
    return out;
}

std::shared_ptr<ScriptedDialogs> installScriptedDialogs() {
    auto d = std::make_shared<ScriptedDialogs>();
    setDialogs(d);
    return d;
}

}  // namespace platform
