// throwaway: drive the UI to a step for screenshots (not committed)
#include "app/appstate.h"
#include "app/mainfm1.h"
#include "app/printfm2.h"
#include "app/startup.h"
#include "platform/canvasfont.h"
#include "platform/form.h"
#include "platform/scripteddialogs.h"
#include "source/tablefm1.h"
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::installFontSubstitutions();
    const int step = argc > 1 ? atoi(argv[1]) : 0;
    const QString file = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const QString table = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    if (!app::openOwnDatabase()) return 1;
    auto* w = platform::forms().show<mainFm1>();
    auto dlg = std::make_shared<platform::ScriptedDialogs>();
    // Runs 300 ms after the event loop starts, once the main window is shown; each step runs only
    // when the first argument (0 when absent) is at least its number, and step 3 reads
    // comma-separated names from the fourth and fifth arguments.
    QTimer::singleShot(300, [&] {
        if (step < 1) return;
        // The scripted dialogs answer the open command's file dialog with the queued file instead
        // of asking.
        platform::setDialogs(dlg);
        dlg->openAnswers.push_back(platform::OpenFileResult{file, QFileInfo(file).fileName()});
        const QString ext = QFileInfo(file).suffix().toLower();
        // The extension picks the open command: mdb, xls, anything else DBF.
        w->findChild<QAction*>(ext == "mdb" ? "openFileMDB" : ext == "xls" ? "openFileXLS" : "openFileDBF")->trigger();
        if (step < 2) return;
        if (auto* c = platform::forms().find<tableFm1>()) {
            auto items = c->List1->findItems(table, Qt::MatchExactly);
            // A table not in the chooser's list leaves the chooser open and nothing pressed.
            if (!items.isEmpty()) { c->List1->setCurrentItem(items[0]); c->Command2->click(); }
        }
        if (step < 3) return;
        QStringList cols = QString::fromLocal8Bit(argv[4]).split(",");
        QStringList names = QString::fromLocal8Bit(argv[5]).split(",");
        // One press per name found, in the order given; names not listed are skipped.
        for (auto& c : cols) { auto it = w->List1->findItems(c, Qt::MatchExactly); if (!it.isEmpty()) { it[0]->setCheckState(Qt::Checked); w->Command3[0]->click(); } }
        for (auto& c : names) { auto it = w->List4->findItems(c, Qt::MatchExactly); if (!it.isEmpty()) { it[0]->setCheckState(Qt::Checked); w->Command8[0]->click(); } }
        if (step < 4) return;
        w->Command5->click();
    });
    QTimer::singleShot(1500, [&] {
        int i = 0;
        // Saved as /tmp/grab_0_name.png, grab_1_…, in the order openForms returns them.
        for (auto* f : platform::forms().openForms()) f->grab().save(QString("/tmp/grab_%1_%2.png").arg(i++).arg(f->objectName()));
        app.quit();
    });
    return app.exec();
}
