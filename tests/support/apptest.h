// A test fixture for window tests: a fresh program folder with its own database, scripted
// dialogs, a reset shared state, and every window closed afterwards.
#pragma once

#include "core/appstate.h"
#include "widgets/form.h"
#include "widgets/scripteddialogs.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <memory>

class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Path of a shared fixture file (read only).
    static QString sharedFixture(const QString& name);
    // Path of a file under tests/fixtures/.
    static QString testFixture(const QString& name);

    std::unique_ptr<QTemporaryDir> folder;
    std::shared_ptr<platform::ScriptedDialogs> dlg;
    int quitCalls = 0;
};

// The team's shared fixtures (nwind.mdb, DateTestDatabase.mdb): the folder ENVLABELS_FIXTURES
// names, else the one the build found beside the project. A test that reads them skips, saying
// why, where they are not found.
QString sharedFixturesFolder();
bool sharedFixturesFound();
#define SHARED_FIXTURES_MISSING \
    "shared fixtures not found: set ENVLABELS_FIXTURES to the folder that holds nwind.mdb"
#define SKIP_WITHOUT_SHARED_FIXTURES() \
    if (!sharedFixturesFound()) GTEST_SKIP() << SHARED_FIXTURES_MISSING
// For a row of a test's table that reads the shared fixtures: whether they are found; where they
// are not, the row is counted with the skipped tests, saying why.
bool sharedFixturesForRow(const QString& row);

// Finds a child widget of `root` by object name (fails the test when missing).
template <class T>
T* child(QObject* root, const QString& name) {
    T* w = root->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
}
