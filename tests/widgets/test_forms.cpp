#include "widgets/form.h"
#include "widgets/scripteddialogs.h"

#include <gtest/gtest.h>
#include <QCoreApplication>

using namespace platform;

namespace {

std::vector<std::string> events;

struct FormA : Form {
    FormA() : Form("FormA") {}
    void Form_Load() override { events.push_back("A load"); }
    void Form_Activate() override { events.push_back("A activate"); }
    void Form_Unload() override { events.push_back("A unload"); }
};
struct FormB : Form {
    FormB() : Form("FormB") {}
    void Form_Load() override { events.push_back("B load"); }
    void Form_Activate() override {
        events.push_back("B activate");
        // A message shown from an activation does not fire another activation.
        dialogs().messageBox("note", MsgButtons::Ok, MsgIcon::None, QString());
    }
};

class Forms : public ::testing::Test {
protected:
    void SetUp() override {
        forms().closeAll();
        events.clear();
        installScriptedDialogs();
    }
    void TearDown() override { forms().closeAll(); }
};

}  // namespace

TEST_F(Forms, LoadOnceActivateOnSwitchAndOnClose) {
    FormA* a = forms().show<FormA>();
    EXPECT_EQ(events, (std::vector<std::string>{"A load", "A activate"}));
    events.clear();

    // Shown again while open: brought to the front, no second load, no activation (already active).
    EXPECT_EQ(forms().show<FormA>(), a);
    EXPECT_TRUE(events.empty());

    forms().show<FormB>();
    EXPECT_EQ(events, (std::vector<std::string>{"B load", "B activate"}));
    events.clear();

    // Focus coming back to the active form (from a message box or another program) fires nothing.
    forms().activate(forms().find<FormB>());
    EXPECT_TRUE(events.empty());

    // Switching to A fires A's activation; closing A hands activation back to B.
    forms().activate(a);
    EXPECT_EQ(events, (std::vector<std::string>{"A activate"}));
    events.clear();
    a->close();
    EXPECT_EQ(events, (std::vector<std::string>{"A unload", "B activate"}));
    EXPECT_EQ(forms().find<FormA>(), nullptr);
    EXPECT_EQ(forms().activeForm(), forms().find<FormB>());
    events.clear();

    // A closed form is created and loaded anew when shown again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FormA* again = forms().show<FormA>();
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"A load", "A activate"}));
}

TEST_F(Forms, ClosingAFormInTheBackgroundFiresNothing) {
    FormA* a = forms().show<FormA>();
    forms().show<FormB>();
    events.clear();
    a->close();
    EXPECT_EQ(events, (std::vector<std::string>{"A unload"}));
}
