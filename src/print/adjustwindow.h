// The base of the adjustment windows: a small window beside a print window with a frame of
// option buttons that choose a layout value, rules between their groups, and buttons that step
// the chosen value and redraw that print window, and one that closes. A window supplies its
// shape as a table: the frame, the options, the rules and the buttons with their handlers.
#pragma once

#include "print/printwindow.h"
#include "widgets/form.h"

#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <type_traits>
#include <vector>

class AdjustWindow;

namespace print {

// What a step button of an adjustment window runs, given the window.
using AdjustHandler = std::function<void(AdjustWindow&)>;

// A handler that calls member `f` of adjustment window class W with the button's number.
template <class W>
AdjustHandler press(void (W::*f)(int), int n) {
    static_assert(std::is_base_of_v<AdjustWindow, W>, "a handler of an adjustment window");
    return [f, n](AdjustWindow& w) { (static_cast<W&>(w).*f)(n); };
}

// An option button of the frame: its number (its name is "Option<number>"), caption and place
// in twips of the frame (the height is the option's own).
struct AdjustOption {
    int number;
    const char* caption;
    int left, top, width;
};

// A horizontal rule of the frame, in twips of the frame.
struct AdjustRule {
    const char* name;
    int left, top, width;
};

// A button of the frame: its number (its name is "Command<number>"), caption, place and handler;
// the button without a handler closes the window.
struct AdjustButton {
    int number;
    const char* caption;
    Place place;
    AdjustHandler onClick = nullptr;
};

struct AdjustShape {
    const char* formName = "";
    const char* caption = "";
    platform::Form::Border border = platform::Form::Border::FixedToolWindow;
    int widthTwips = 0, heightTwips = 0;
    // Where the load puts the window on the screen, and the option it chooses.
    int loadLeft = 0, loadTop = 0;
    int loadOption = 1;
    const char* frameName = "Frame1";
    Place frame;
    std::vector<AdjustOption> options;
    std::vector<AdjustRule> rules;
    std::vector<AdjustButton> buttons;
};

}  // namespace print

class AdjustWindow : public platform::Form {
    Q_OBJECT
public:
    // The load: the window at its place, its first option chosen.
    void Form_Load() override;

    // Button n: the close button closes the window; a step button runs its handler while the
    // print records hold records (a closed print window is the handler's to leave closed).
    void Command_Click(int n);

    // The option chosen (its number; 0 when none is).
    int selectedOption() const;

    QGroupBox* frame;
    std::vector<QRadioButton*> Option;  // by number; the numbers the window lacks hold nullptr
    std::vector<QPushButton*> Command;  // by number; index 0 unused
    std::vector<QFrame*> rules;         // in the table's order

protected:
    explicit AdjustWindow(const print::AdjustShape& shape);

private:
    print::AdjustShape shape_;
};
