// The tables a print window is built from: the places and roles of its bottom bar's controls,
// its toolbars and menu bar, its zoom steps, each control and item with the handler it runs.
// PrintWindow builds the window from them and connects every handler.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

class PrintWindow;

namespace print {

// What a button or menu item of a print window runs, given the window: a function, or a member
// function of the window's class (`&printFm1::Command8_Click`).
class Handler : public std::function<void(PrintWindow&)> {
public:
    using Function = std::function<void(PrintWindow&)>;
    using Function::Function;
    Handler() = default;
    template <class W, std::enable_if_t<std::is_base_of_v<PrintWindow, W>, int> = 0>
    Handler(void (W::*f)()) : Function([f](PrintWindow& w) { (static_cast<W&>(w).*f)(); }) {}
};

// A handler that calls member `f` of window class W with `arg` (an item of an indexed family).
template <class W>
Handler call(void (W::*f)(int), int arg) {
    static_assert(std::is_base_of_v<PrintWindow, W>, "a handler of a print window");
    return [f, arg](PrintWindow& w) { (static_cast<W&>(w).*f)(arg); };
}

// A control placed in twips of its parent.
struct Place {
    int left = 0, top = 0, width = 0, height = 0;
};

// What a control of the bottom bar does.
enum class BarRole {
    EndPage,
    StartPage,
    Page,
    PageButton,
    TestPrint,
    Print,
    PrintRange,
    DataDisplay,
    Return,
    Button,  // a command of the window's own
    TextBox  // a text box of the window's own
};

// A control of the bottom bar. The base connects a button to its handler; the page buttons
// without one run the base's paging (pageButtonClicked).
struct BarControl {
    BarRole role;
    const char* name;  // control name; the page buttons carry their index: "Command9(0)"
    const char* caption;
    Place place;
    Handler onClick = nullptr;
};

// A control of a toolbar: a button (its caption; the handler runs when it is clicked), a text
// box (its first text; the handler runs when its text changes) or an editable combo box (its
// edit text; the handler runs when an item is chosen). Its place is in twips of the bar; in a
// bar that lays its controls out in a row, only its width counts.
enum class ToolKind { Button, TextBox, ComboBox };
struct ToolControl {
    ToolKind kind;
    const char* name;
    const char* text;
    Place place;
    Handler onChange = nullptr;
    const char* toolTip = "";
};

// A toolbar of the client area: its name, its place in twips, whether it lays its controls out
// in a row (else each stands at its place), and its controls in order.
struct ToolbarShape {
    const char* name;
    Place place;
    bool laidOut = false;
    std::vector<ToolControl> controls;
};

// The control of that name among the children of `parent` (nullptr when there is none).
template <class T>
T* control(const QWidget* parent, const char* name) {
    return parent->findChild<T*>(QString::fromLatin1(name));
}

// An entry of a window's menu bar: an item (name, caption, handler), a menu of entries, or a
// separator. An item directly on the bar is an action of the bar. A menu without a name stays
// unnamed.
struct MenuEntry {
    enum class Kind { Item, Menu, Separator };
    Kind kind = Kind::Item;
    QString name;
    QString caption;
    Handler onTrigger = nullptr;     // an item's
    std::vector<MenuEntry> entries;  // a menu's
};

inline MenuEntry item(const QString& name, const QString& caption, Handler onTrigger) {
    return {MenuEntry::Kind::Item, name, caption, std::move(onTrigger), {}};
}
inline MenuEntry menu(const QString& name, const QString& caption, std::vector<MenuEntry> entries) {
    return {MenuEntry::Kind::Menu, name, caption, nullptr, std::move(entries)};
}
inline MenuEntry separator() {
    return {MenuEntry::Kind::Separator, QString(), QString(), nullptr, {}};
}

// A menu family: items (name, caption) whose handler is told the item's index, from 0.
template <class W>
std::vector<MenuEntry> family(std::initializer_list<std::pair<const char*, const char*>> items,
                              void (W::*f)(int)) {
    std::vector<MenuEntry> entries;
    for (const auto& [name, caption] : items) {
        const int index = static_cast<int>(entries.size());
        entries.push_back(
            item(QString::fromUtf8(name), QString::fromUtf8(caption), call(f, index)));
    }
    return entries;
}

// Menu items each naming its own argument for the handler (a text item's number, say).
struct ArgumentItem {
    const char* name;
    const char* caption;
    int argument;
};
template <class W>
std::vector<MenuEntry> itemsWithArguments(std::initializer_list<ArgumentItem> items,
                                          void (W::*f)(int)) {
    std::vector<MenuEntry> entries;
    for (const ArgumentItem& i : items)
        entries.push_back(
            item(QString::fromUtf8(i.name), QString::fromUtf8(i.caption), call(f, i.argument)));
    return entries;
}

// One step of a zoom menu: its item (name, caption), the zoom, the page's place in the preview
// area, the zoom box text. A window whose page place is also its print offset (the envelope),
// or whose page stays where the user put it (the listing), keeps the page where it is.
struct ZoomStep {
    const char* item;
    const char* itemCaption;
    int percent;
    double left, top;
    const char* caption;
    bool keepsPlace = false;
};

// The shape of a print window's fixed controls.
struct WindowShape {
    const char* formName = "";
    const char* caption = "";
    int widthTwips = 12000, heightTwips = 9000;
    bool titleBar = true;     // false: no title bar, no close box, not in the task bar
    int32_t background = -1;  // colour number of the client area (0x00BBGGRR), -1 the default grey
    // The preview area Picture1 and its colour, and the page Picture2 in it (millimetres).
    Place previewArea;
    int32_t previewAreaColour = 0x00E2FCF4;
    double pageLeft = 0, pageTop = 0, pageWidth = 210, pageHeight = 297;
    Place hScroll, vScroll;
    // The not-ready panel, in twips of the page, and its text's left.
    Place notReady;
    int notReadyTextLeft = 240;
    // The bottom bar.
    const char* barName = "Frame1";
    Place bar;
    bool barFramed = false;
    std::vector<BarControl> barControls;
    // The zoom menu's steps in menu order, and the zoom box's words for a zoom none of them
    // names (another window set it): "%1" the zoom in percent.
    std::vector<ZoomStep> zoomSteps;
    const char* zoomOtherForm = "%1 %";
};

// The zoom box's text for a zoom: the caption of the step of that zoom among [first, last),
// else `otherForm` with "%1" the zoom in percent (a zoom another window set).
QString zoomCaption(const ZoomStep* first, const ZoomStep* last, double zoom,
                    const QString& otherForm);

}  // namespace print
