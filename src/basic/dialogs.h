// The message box, input box and common dialogs the windows use, behind one interface: the
// program installs the Qt implementation, tests a scripted one that answers from a queue and
// records everything shown.
#pragma once

#include "basic/textitemfont.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QPrinter;
class QWidget;

namespace platform {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgIcon { None, Information, Question, Warning, Critical };
enum class MsgAnswer { Ok, Cancel, Yes, No };

struct OpenFileRequest {
    QStringList filters;  // e.g. {"所有文件 (*.*)", "mdb文件 (*.mdb)"}
    int filterIndex = 1;  // 1-based, the filter preselected
    QString defaultExt;   // without the dot
    QString title;
    bool mustExist = true;  // only existing files are accepted
};

struct OpenFileResult {
    QString path;       // full path, as chosen
    QString fileTitle;  // the file's name without its folder
};

// A font as the font dialog offers it: every field of a text item's font but the zoom.
struct FontChoice {
    TextItemFont font;  // FontSize holds the chosen point size
};

// What the print-setup dialog returns: the printer's settings were written into the printer
// passed to it; the dialog's own orientation is kept apart.
struct PrintSetupResult {
    bool landscape = false;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual MsgAnswer messageBox(const QString& text, MsgButtons buttons, MsgIcon icon,
                                 const QString& title) = 0;
    // The typed text; an empty text when the box was cancelled.
    virtual QString inputBox(const QString& prompt, const QString& title,
                             const QString& defaultText) = 0;
    virtual std::optional<OpenFileResult> openFile(const OpenFileRequest& request) = 0;
    virtual std::optional<FontChoice> chooseFont(const TextItemFont& initial,
                                                 const QString& title) = 0;
    // Shows the print setup for `printer` (a copy the caller owns); on confirmation the
    // chosen printer and settings are in it.
    virtual std::optional<PrintSetupResult> printSetup(QPrinter& printer) = 0;
};

// The dialogs in use: the Qt implementation in the program (installQtDialogs), scripted ones in
// tests.
Dialogs& dialogs();
void setDialogs(std::shared_ptr<Dialogs> d);

// The title of a message box that has none of its own.
QString programTitle();

}  // namespace platform
