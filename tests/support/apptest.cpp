/*
 * Implements the window-test fixture and the lookup of fixture files. SetUp gives each test a
 * fresh temporary program folder and points the program at it. It then closes leftover windows,
 * resets the shared state and opens the program's own database in that folder. Last, it installs
 * scripted dialogs and a quit action that only counts calls, and registers the windows. TearDown
 * closes windows and undoes the shared state. Shared fixtures come from the ENVLABELS_FIXTURES
 * folder or the build's default.
 */
#include "support/apptest.h"

#include "app/printmenu.h"
#include "basic/programfolder.h"
#include "data/owndb.h"
#include "support/skippedrows.h"

#include <QCoreApplication>
#include <QFile>

void AppTest::SetUp() {
    folder = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(folder->isValid());
    platform::setProgramFolder(folder->path());
    platform::forms().closeAll();
    core::resetState();
    QString error;
    core::state().ownDbConnection = platform::OwnDb::open(folder->path(), &error);
    ASSERT_TRUE(core::state().ownDbConnection) << error.toStdString();
    core::state().appFolder = folder->path();
    dlg = platform::installScriptedDialogs();
    platform::setQuitAction([this] { ++quitCalls; });
    app::registerWindows();
}

void AppTest::TearDown() {
    platform::forms().closeAll();
    // Runs the deletions that closed windows posted, so they happen before the state those windows
    // may use is reset.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    core::resetState();
    core::state().ownDbConnection.reset();
    platform::setQuitAction(nullptr);
}

QString sharedFixturesFolder() {
    const QString fromEnvironment = qEnvironmentVariable("ENVLABELS_FIXTURES");
    return fromEnvironment.isEmpty() ? QStringLiteral(ENVLABELS_SHARED_FIXTURES) : fromEnvironment;
}

bool sharedFixturesFound() {
    return QFile::exists(sharedFixturesFolder() + QStringLiteral("/nwind.mdb"));
}

bool sharedFixturesForRow(const QString& row) {
    if (sharedFixturesFound()) return true;
    testsupport::skipRow(row, QStringLiteral(SHARED_FIXTURES_MISSING));
    return false;
}

QString AppTest::sharedFixture(const QString& name) {
    return sharedFixturesFolder() + QLatin1Char('/') + name;
}

QString AppTest::testFixture(const QString& name) {
    return QStringLiteral(ENVLABELS_SOURCE_DIR "/tests/fixtures/") + name;
}
