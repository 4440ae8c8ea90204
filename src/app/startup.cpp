/*
 * Starts the program. runProgram prepares the process, creates the application, and installs the
 * Qt dialogs, the printer catalogue, the Qt translation and the font substitutions. It then opens
 * the own database, registers the windows and shows the main window. Dialogs are installed before
 * the database is opened because a failed open shows a message box, and dialogs() throws when none
 * are installed.
 */
#include "app/startup.h"

#include "app/mainfm1.h"
#include "app/printmenu.h"
#include "basic/dialogs.h"
#include "basic/programfolder.h"
#include "core/appstate.h"
#include "data/owndb.h"
#include "device/canvasfont.h"
#include "widgets/form.h"
#include "widgets/qtdialogs.h"
#include "widgets/qtprintercatalogue.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <csignal>

namespace app {

bool openOwnDatabase() {
    QString error;
    platform::OwnDbPtr db = platform::OwnDb::open(platform::ownDbFolder(), &error);
    if (!db) {
        platform::dialogs().messageBox(
            QStringLiteral("无法打开本程序的数据库，程序不能运行。\n%1").arg(error),
            platform::MsgButtons::Ok, platform::MsgIcon::Critical, QStringLiteral("信息提示"));
        return false;
    }
    core::state().ownDbConnection = db;
    return true;
}

void prepareProcess() {
    // With SIGXFSZ ignored, a write over the limit returns an error (EFBIG) to its caller instead.
    std::signal(SIGXFSZ, SIG_IGN);
}

int runProgram(int argc, char** argv) {
    prepareProcess();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("envlabels"));
    platform::installQtDialogs();
    platform::installQtPrinterCatalogue();
    // Qt's own dialogs (print setup, file chooser) speak Chinese like the rest of the program.
    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);
    // The Windows face names of the layouts draw with the installed Chinese faces.
    platform::installFontSubstitutions();
    if (!openOwnDatabase()) return 1;
    registerWindows();
    platform::forms().show<mainFm1>();
    return application.exec();
}

}  // namespace app
