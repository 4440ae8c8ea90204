/*
 * Form is a main window whose client widget holds the controls; it is sized and placed in twips,
 * and the pixel size allows for frame and menu bar. FormRegistry is the one registry of open
 * forms. It keys forms by type, keeps makers by name, and tracks an activation history and the
 * active form. Forms report activation from WindowActivate events and closing from closeEvent and
 * their destructor. Closing the active form makes the latest remaining form in the history active
 * again. closeAll empties the registry first, so the closes it causes change nothing.
 */
#include "widgets/form.h"

#include "basic/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>

#include <algorithm>

namespace platform {

namespace {
// Raising a window is a request to the window system; the offscreen platform has none.
void raiseWindow(QWidget* w) {
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) w->raise();
    // activateWindow is still called on every platform.
    w->activateWindow();
}

// Outer frame of a window in pixels (borders and caption) that the twips sizes include.
constexpr int kFrameWidthPx = 4;
constexpr int kFrameHeightPx = 31;
constexpr int kControlMarginPx = 4;
}  // namespace

Form::Form(const QString& name, QWidget* parent) : QMainWindow(parent), client_(new QWidget(this)) {
    setObjectName(name);
    // The form is deleted after it closes; its destructor then reports it again, and formClosed
    // ignores a form it no longer holds.
    setAttribute(Qt::WA_DeleteOnClose);
    client_->setObjectName(name + QStringLiteral("_client"));
    setCentralWidget(client_);
}

Form::~Form() {
    // Skipped while the application is shutting down.
    if (!QCoreApplication::closingDown()) FormRegistry::instance().formClosed(this);
}

void Form::setTwipsSize(int width, int height) {
    twipsWidth_ = width;
    twipsHeight_ = height;
    // The client area below the menu bar keeps the height the layout gives it; the menu bar
    // lies inside the Qt window.
    const int menuHeight = menuWidget() ? menuWidget()->sizeHint().height() : 0;
    // A frameless window has no frame to take off the outer twips size.
    const int frameWidth = frameless_ ? 0 : kFrameWidthPx;
    const int frameHeight = frameless_ ? 0 : kFrameHeightPx;
    QSize size(std::max(1, twipsToPixels(width) - frameWidth),
               std::max(1, twipsToPixels(height) - frameHeight + menuHeight));
    // Never cut off a control the layout places near the bottom or right edge: the outer
    // sizes assumed a thinner frame than this platform's.
    const QRect used = client_->childrenRect();
    // Example: a control whose rectangle ends at x 399 forces at least 404 pixels of width (399 +
    // 1 + 4), whatever the twips say.
    if (!used.isEmpty()) {
        size.setWidth(std::max(size.width(), used.right() + 1 + kControlMarginPx));
        size.setHeight(std::max(size.height(), used.bottom() + 1 + kControlMarginPx + menuHeight));
    }
    // Fixed borders pin the size so the user cannot resize the window.
    if (fixed_)
        setFixedSize(size);
    else
        resize(size);
}

void Form::moveTwips(int left, int top) {
    twipsLeft_ = left;
    twipsTop_ = top;
    move(twipsToPixels(left), twipsToPixels(top));
}

// Uses the twips size last set; before setTwipsSize both values are 0.
void Form::centreOnScreen() {
    const QSize screen = screenSizeTwips();
    moveTwips(centredOffset(screen.width(), twipsWidth_),
              centredOffset(screen.height(), twipsHeight_));
}

void Form::setBorder(Border border, bool showInTaskbar) {
    Qt::WindowFlags flags = Qt::Window;
    frameless_ = false;
    // Sizable and None add to Qt::Window; the two fixed kinds replace the flags with Dialog or
    // Tool.
    switch (border) {
        case Border::Sizable:
            flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                     Qt::WindowCloseButtonHint;
            fixed_ = false;
            break;
        case Border::FixedDialog:
            flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
            fixed_ = true;
            break;
        case Border::FixedToolWindow:
            flags = Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
            fixed_ = true;
            break;
        case Border::None:
            flags |= Qt::FramelessWindowHint;
            fixed_ = true;
            frameless_ = true;
            break;
    }
    // Hiding from the taskbar makes a tool window, and only for the kinds that are not already a
    // dialog or tool.
    if (!showInTaskbar && (border == Border::Sizable || border == Border::None)) flags |= Qt::Tool;
    setWindowFlags(flags);
    // Applied again because frameless_ and fixed_ change the pixel size and whether it is pinned;
    // skipped until a width has been set.
    if (twipsWidth_ > 0) setTwipsSize(twipsWidth_, twipsHeight_);
}

bool Form::event(QEvent* e) {
    // Every activation from the window system goes to the registry, which ignores a form that is
    // already active.
    if (e->type() == QEvent::WindowActivate) FormRegistry::instance().activate(this);
    return QMainWindow::event(e);
}

void Form::closeEvent(QCloseEvent* e) {
    // Unload runs while the form is still registered, so it can still find itself and other forms;
    // the close cannot be refused.
    Form_Unload();
    e->accept();
    FormRegistry::instance().formClosed(this);
}

FormRegistry& FormRegistry::instance() {
    static FormRegistry registry;
    return registry;
}

void FormRegistry::add(std::type_index type, Form* form) {
    // One form per type: adding a type again replaces its entry.
    forms_[type] = form;
}

void FormRegistry::setMaker(const QString& name, Maker make) {
    // An empty maker removes the name.
    if (make)
        makers_[name] = std::move(make);
    else
        makers_.erase(name);
}

Form* FormRegistry::show(const QString& name) {
    const auto it = makers_.find(name);
    if (it == makers_.end()) return nullptr;
    // A copy: making the form may register makers again.
    const Maker make = it->second;
    return make();
}

Form* FormRegistry::find(const QString& name) const {
    for (const auto& p : forms_)
        if (p.second->objectName() == name) return p.second;
    return nullptr;
}

void FormRegistry::loadAndShow(Form* form) {
    form->Form_Load();
    // Form_Load may close the form, which takes it out of forms_; it is then neither shown nor
    // activated.
    if (!std::count_if(forms_.begin(), forms_.end(),
                       [form](const auto& p) { return p.second == form; }))
        return;  // the load closed the form
    form->show();
    raiseWindow(form);
    activate(form);
}

void FormRegistry::bringToFront(Form* form) {
    form->show();
    raiseWindow(form);
    activate(form);
}

void FormRegistry::activate(Form* form) {
    // Ignores null, the active form and any call during closeAll; an unregistered form is also
    // ignored, so a closed form never becomes active.
    if (!form || form == active_ || closingAll_) return;
    if (!std::count_if(forms_.begin(), forms_.end(),
                       [form](const auto& p) { return p.second == form; }))
        return;
    active_ = form;
    // The form moves to the end of the history and appears there once.
    history_.erase(std::remove(history_.begin(), history_.end(), form), history_.end());
    history_.push_back(form);
    form->Form_Activate();
}

void FormRegistry::formClosed(Form* form) {
    bool known = false;
    for (auto it = forms_.begin(); it != forms_.end();) {
        if (it->second == form) {
            it = forms_.erase(it);
            known = true;
        } else {
            ++it;
        }
    }
    history_.erase(std::remove(history_.begin(), history_.end(), form), history_.end());
    // A form already removed, or a close during closeAll, only clears the active pointer and
    // activates nothing.
    if (!known || closingAll_) {
        if (active_ == form) active_ = nullptr;
        return;
    }
    if (active_ == form) {
        active_ = nullptr;
        if (!history_.empty()) {
            // This form was just removed from the history, so its back is the form active before
            // it.
            Form* previous = history_.back();
            raiseWindow(previous);
            activate(previous);
        }
    }
}

void FormRegistry::closeAll() {
    closingAll_ = true;
    // The list is taken and the registry emptied before hiding, so the formClosed calls that
    // follow find nothing; deleteLater leaves destruction to the event loop.
    std::vector<Form*> open = openForms();
    forms_.clear();
    history_.clear();
    active_ = nullptr;
    for (Form* f : open) {
        f->hide();
        f->deleteLater();
    }
    closingAll_ = false;
}

std::vector<Form*> FormRegistry::openForms() const {
    std::vector<Form*> out;
    for (const auto& p : forms_) out.push_back(p.second);
    return out;
}

namespace {
std::function<void()>& quitAction() {
    static std::function<void()> action;
    return action;
}
}  // namespace

void quitProgram() {
    // A set action replaces the default entirely: the registry is not closed and the application
    // does not exit.
    if (quitAction()) {
        quitAction()();
        return;
    }
    FormRegistry::instance().closeAll();
    QCoreApplication::exit(0);
}

void setQuitAction(std::function<void()> action) {
    quitAction() = std::move(action);
}

void doEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace platform
