#include "envelopes/envelop_orient.h"

#include "basic/twips.h"
#include "envelopes/printfm3.h"
#include "widgets/controls.h"

using platform::placeTwips;

namespace {

// The dialog's client area, and the frame a window adds around it (in pixels).
constexpr int kClientWidth = 5790, kClientHeight = 3525;
constexpr int kFrameWidthPx = 4, kFrameHeightPx = 31;

QFrame* picture(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* p = new QFrame(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setFrameShape(QFrame::Box);
    platform::setBackground(p, Qt::white);
    placeTwips(p, left, top, width, height);
    return p;
}

// A postcode box of the pictures: a small dark red square outline.
QFrame* box(QWidget* parent, const QString& name, int left, int top) {
    auto* b = new QFrame(parent);
    b->setObjectName(name);
    b->setStyleSheet(QStringLiteral("border: 1px solid rgb(192, 0, 0); background: transparent;"));
    placeTwips(b, left, top, 135, 135);
    return b;
}

}  // namespace

Envelop_Orient::Envelop_Orient() : Form(QStringLiteral("Envelop_Orient")) {
    setWindowTitle(QStringLiteral("选择信封打印方向"));
    setBorder(Border::FixedDialog, false);
    Frame1 = new QFrame(client());
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    placeTwips(Frame1, 240, 120, 5295, 2775);

    // The envelope turned a quarter turn anticlockwise: the boxes in a column, box 0 lowest.
    Picture1 = picture(Frame1, "Picture1", 360, 240, 1455, 2055);
    for (int i = 0; i < 6; ++i)
        Shape1[i] = box(Picture1, QStringLiteral("Shape1(%1)").arg(i), 120, 1800 - 120 * i);
    Option1 = new QRadioButton(QStringLiteral("纵向"), Frame1);
    Option1->setObjectName(QStringLiteral("Option1"));
    placeTwips(Option1, 360, 2400, 855, 255);

    // The wide envelope: the boxes in a row below its top edge.
    Picture2 = picture(Frame1, "Picture2", 2400, 1080, 2535, 1215);
    for (int i = 0; i < 6; ++i)
        Shape2[i] = box(Picture2, QStringLiteral("Shape2(%1)").arg(i), 120 + 120 * i, 120);
    Option2 = new QRadioButton(QStringLiteral("横向"), Frame1);
    Option2->setObjectName(QStringLiteral("Option2"));
    placeTwips(Option2, 2400, 2400, 735, 255);

    Command1 = platform::makeButton(client(), QStringLiteral("Command1"), QStringLiteral("确认"),
                                    4440, 3000, 975, 255);
    connect(Option1, &QRadioButton::clicked, this, [this] { Option1_Click(); });
    connect(Option2, &QRadioButton::clicked, this, [this] { Option2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    setTwipsSize(kClientWidth + platform::pixelsToTwips(kFrameWidthPx),
                 kClientHeight + platform::pixelsToTwips(kFrameHeightPx));
}

void Envelop_Orient::Form_Load() {
    centreOnScreen();
    // Selecting the option writes its value, as a click does.
    const printFm3* envelope = platform::forms().find<printFm3>();
    if (!envelope || envelope->envelopeOrientation == 1) {
        Option2->setChecked(true);
        Option2_Click();
    } else {
        Option1->setChecked(true);
        Option1_Click();
    }
}

// The orientation is the envelope window's; a closed one is left closed.
void Envelop_Orient::Option1_Click() {
    if (printFm3* envelope = platform::forms().find<printFm3>()) envelope->envelopeOrientation = 2;
}

void Envelop_Orient::Option2_Click() {
    if (printFm3* envelope = platform::forms().find<printFm3>()) envelope->envelopeOrientation = 1;
}

void Envelop_Orient::Command1_Click() {
    closeForm();
}
