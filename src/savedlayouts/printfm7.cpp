#include "savedlayouts/printfm7.h"

#include "basic/dialogs.h"
#include "basic/twips.h"
#include "core/appstate.h"
#include "envelopes/printfm3.h"
#include "labels/printfm1.h"
#include "savedlayouts/envelopeapply.h"
#include "savedlayouts/labelapply.h"
#include "widgets/controls.h"

#include <QApplication>
#include <QHeaderView>

#include <algorithm>
#include <utility>

using platform::placeTwips;
using savedlayouts::LayoutKind;

namespace {

// The kind of layouts the window that asked last wants listed.
LayoutKind requestedKind() {
    const int envelopes = core::savedLayoutNames(LayoutKind::Envelope).chooserMode;
    return core::state().layoutChooserMode == envelopes ? LayoutKind::Envelope : LayoutKind::Label;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                    int width, int height) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    placeTwips(b, left, top, width, height);
    return b;
}

}  // namespace

printFm7::printFm7()
    : Form(QStringLiteral("printFm7")), store_(core::state().ownDbConnection, requestedKind()) {
    setWindowTitle(QStringLiteral("选择设置参数"));
    setBorder(Border::FixedDialog, true);
    QWidget* c = client();
    Frame1 = new QFrame(c);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Box);
    placeTwips(Frame1, 120, 120, 9495, 2415);
    DataGrid1 = new platform::DataGrid(Frame1);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    const QFont song = platform::songFont(9);
    DataGrid1->setFont(song);
    DataGrid1->horizontalHeader()->setFont(song);
    placeTwips(DataGrid1, 120, 240, 9255, 2055);
    // The tables' columns are declared 255 characters wide: a longer value (a damaged row's) is
    // listed cut, as painting megabytes would take seconds; 确认 reads and checks the whole.
    DataGrid1->setShownLength(255);
    Text1 = new QLineEdit(c);
    Text1->setObjectName(QStringLiteral("Text1"));
    placeTwips(Text1, 240, 2640, 1095, 270);
    const char* const captions[] = {"<<", "<", ">", ">>"};
    for (int i = 0; i < 4; ++i) {
        Command4[i] = button(c, QStringLiteral("Command4(%1)").arg(i),
                             QString::fromLatin1(captions[i]), 1440 + 360 * i, 2640, 375, 255);
        connect(Command4[i], &QPushButton::clicked, this, [this, i] { Command4_Click(i); });
    }
    Command3 = button(c, QStringLiteral("Command3"), QStringLiteral("删除"), 6720, 2640, 855, 300);
    Command2 = button(c, QStringLiteral("Command2"), QStringLiteral("确认"), 7680, 2640, 855, 300);
    Command1 = button(c, QStringLiteral("Command1"), QStringLiteral("返回"), 8640, 2640, 855, 300);
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(DataGrid1, &platform::DataGrid::currentCellChanged, this, [this] { writePosition(); });
    setTwipsSize(9750, 3090);
}

void printFm7::Form_Load() {
    centreOnScreen();
    // It starts on the row the opener's rows stand on (the first after its activation, the
    // layout just saved or found after a save).
    const core::AppState& s = core::state();
    int start = 1;
    const platform::RecordsetPtr& shared = s.layoutRecordset;
    if (platform::isOpen(shared) && shared->sourceName() == store_.settingsTable())
        start = std::max(shared->absolutePosition(), 1);
    if (!openFor(requestedKind(), start)) {
        closeForm();
        return;
    }
    justLoaded_ = true;
}

void printFm7::Form_Activate() {
    // The activation that comes with the load: the layouts were just read.
    if (std::exchange(justLoaded_, false)) return;
    // Opened again by the other window: its layouts. Otherwise the same layouts read anew (one
    // saved meanwhile shows), on the same row.
    const LayoutKind kind = requestedKind();
    if (kind != store_.kind()) {
        openFor(kind, 1);
        return;
    }
    const int position = currentPosition();
    const int64_t id = store_.settings()->rowIdAt(position);
    // Only a refresh: a store another program holds is not waited for.
    if (!openFor(kind, position, platform::OwnDb::IfHeld::FailAtOnce)) return;
    for (int p = 1; p <= store_.layoutCount(); ++p) {
        if (store_.settings()->rowIdAt(p) != id) continue;
        store_.settings()->setAbsolutePosition(p);
        DataGrid1->followCursor();
        writePosition();
    }
}

bool printFm7::openFor(LayoutKind kind, int position, platform::OwnDb::IfHeld ifHeld) {
    savedlayouts::LayoutStore store(core::state().ownDbConnection, kind);
    QString error;
    switch (store.reload(&error, ifHeld)) {
        case savedlayouts::LayoutStore::Reading::Read:
            break;
        case savedlayouts::LayoutStore::Reading::Held:
            // Only a refresh: the rows listed stay, without a word.
            return false;
        case savedlayouts::LayoutStore::Reading::Failed:
            platform::dialogs().messageBox(error, platform::MsgButtons::Ok, platform::MsgIcon::None,
                                           QStringLiteral("提示信息"));
            return false;
    }
    store_ = std::move(store);
    const platform::RecordsetPtr& rs = store_.settings();
    if (rs->recordCount() > 0) rs->setAbsolutePosition(std::clamp(position, 1, rs->recordCount()));
    DataGrid1->bind(rs);
    writePosition();
    return true;
}

int printFm7::currentPosition() const {
    const platform::RecordsetPtr& rs = store_.settings();
    return platform::hasRecords(rs) ? std::max(rs->absolutePosition(), 0) : 0;
}

void printFm7::writePosition() {
    const int count = store_.layoutCount();
    Text1->setText(count == 0 ? QStringLiteral("0/0")
                              : QStringLiteral("%1/%2").arg(currentPosition()).arg(count));
}

void printFm7::beep() {
    ++beeps_;
    QApplication::beep();
}

void printFm7::Command4_Click(int index) {
    const platform::RecordsetPtr& rs = store_.settings();
    // No rows, no moves.
    if (!platform::hasRecords(rs)) return;
    switch (index) {
        case 0:
            rs->moveFirst();
            break;
        case 1:
            rs->movePrevious();
            if (rs->bof()) {
                rs->moveFirst();
                beep();
            }
            break;
        case 2:
            rs->moveNext();
            if (rs->eof()) {
                rs->moveLast();
                beep();
            }
            break;
        case 3:
            rs->moveLast();
            break;
        default:
            return;
    }
    DataGrid1->followCursor();
    writePosition();
}

void printFm7::Command3_Click() {
    // Nothing to delete without a current row (none without rows).
    const int position = currentPosition();
    if (position == 0) return;
    platform::Dialogs& d = platform::dialogs();
    if (d.messageBox(QStringLiteral("确实要删除这条记录吗 ？"), platform::MsgButtons::OkCancel,
                     platform::MsgIcon::Question,
                     QStringLiteral("提示信息")) != platform::MsgAnswer::Ok)
        return;
    QString error;
    const bool deleted = store_.deletePair(position, &error);
    // The row after the deleted one, or the new last row.
    const int count = store_.layoutCount();
    const platform::RecordsetPtr& rs = store_.settings();
    if (count > 0) rs->setAbsolutePosition(std::min(position, count));
    DataGrid1->bind(rs);
    writePosition();
    if (!deleted)
        d.messageBox(error, platform::MsgButtons::Ok, platform::MsgIcon::None,
                     QStringLiteral("提示信息"));
}

savedlayouts::ApplyResult printFm7::printFm1_setup() {
    return savedlayouts::applyLabelLayout(store_, currentPosition());
}

savedlayouts::ApplyResult printFm7::printFm3_setup() {
    return savedlayouts::applyEnvelopeLayout(store_, currentPosition());
}

void printFm7::Command2_Click() {
    const bool labels = store_.kind() == LayoutKind::Label;
    const savedlayouts::ApplyResult result = labels ? printFm1_setup() : printFm3_setup();
    // A layout that cannot be applied leaves the chooser open, to choose or delete another.
    if (result == savedlayouts::ApplyResult::Refused) return;
    closeForm();
    if (result != savedlayouts::ApplyResult::Applied) return;
    // The window applied to comes to the front and shows the layout at its zoom.
    if (labels && platform::forms().find<printFm1>())
        platform::forms().show<printFm1>();
    else if (!labels && platform::forms().find<printFm3>())
        platform::forms().show<printFm3>();
}

void printFm7::Command1_Click() {
    closeForm();
}
