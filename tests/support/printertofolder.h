// A test whose program's printer writes its jobs as PDF files into a temporary folder, with
// scripted dialogs; the printer is reset before and after.
#pragma once

#include "device/printercanvas.h"
#include "widgets/scripteddialogs.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <memory>

class PrinterToFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        dialogs = platform::installScriptedDialogs();
        platform::programPrinter().reset();
        platform::programPrinter().setOutputFolder(dir.path());
    }
    void TearDown() override { platform::programPrinter().reset(); }

    QTemporaryDir dir;
    std::shared_ptr<platform::ScriptedDialogs> dialogs;
};
