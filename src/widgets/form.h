// The program's windows: each is a Form with its load, activation and unload steps, created
// on first show by the registry and handed back while it is open. Activation follows one rule:
// it fires when a form becomes the active form after another form of the program, or when it
// is first shown; not when focus comes back from another application or from a message box or
// common dialog. When a form closes, the form that was active before it becomes active again
// and its activation fires.
#pragma once

#include <QHash>
#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace platform {

class Form : public QMainWindow {
    Q_OBJECT
public:
    // None: no title bar and no close box (the twips size is then all client area).
    enum class Border { Sizable, FixedDialog, FixedToolWindow, None };

    explicit Form(const QString& name, QWidget* parent = nullptr);
    ~Form() override;

    // The window's steps; called by the registry.
    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_Unload() {}

    // The area below the menu bar, in which controls are placed in twips.
    QWidget* client() const { return client_; }

    // Window size and place in twips (the outer size, as the layouts give it).
    void setTwipsSize(int width, int height);
    int twipsWidth() const { return twipsWidth_; }
    int twipsHeight() const { return twipsHeight_; }
    void moveTwips(int left, int top);
    int twipsLeft() const { return twipsLeft_; }
    int twipsTop() const { return twipsTop_; }
    // Centres the window on the screen by the layouts' formula.
    void centreOnScreen();
    void setBorder(Border border, bool showInTaskbar);

    // Closes the form through the registry (its unload step runs).
    void closeForm() { close(); }

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QWidget* client_;
    int twipsWidth_ = 0;
    int twipsHeight_ = 0;
    int twipsLeft_ = 0;
    int twipsTop_ = 0;
    bool fixed_ = false;
    bool frameless_ = false;
};

class FormRegistry {
public:
    static FormRegistry& instance();

    // Shows the form of type T: created and loaded when not open, otherwise only brought to the
    // front; either way activated.
    template <class T>
    T* show() {
        if (T* open = find<T>()) {
            bringToFront(open);
            return open;
        }
        T* form = new T();
        add(std::type_index(typeid(T)), form);
        loadAndShow(form);
        return form;
    }

    // The open form of type T, or nullptr: a closed window is never re-created by touching it.
    template <class T>
    T* find() const {
        auto it = forms_.find(std::type_index(typeid(T)));
        return it == forms_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Windows by their form name, for a window that opens one it cannot name by type (one of a
    // layer above it). The program registers how each is made; showing a name makes and loads
    // the form when it is not open, else brings it to the front. A name without a maker shows
    // nothing and gives nullptr.
    using Maker = std::function<Form*()>;
    void setMaker(const QString& name, Maker make);
    template <class T>
    void registerForm(const QString& name) {
        setMaker(name, [this] { return show<T>(); });
    }
    Form* show(const QString& name);
    // The open form of that name, or nullptr.
    Form* find(const QString& name) const;

    // Makes `form` the active form; its activation fires when another form was active.
    void activate(Form* form);
    Form* activeForm() const { return active_; }

    // Called by a form that closes.
    void formClosed(Form* form);
    // Closes every open form without running their steps (ending the program).
    void closeAll();
    std::vector<Form*> openForms() const;

private:
    void add(std::type_index type, Form* form);
    void loadAndShow(Form* form);
    void bringToFront(Form* form);

    std::unordered_map<std::type_index, Form*> forms_;
    std::unordered_map<QString, Maker> makers_;
    std::vector<Form*> history_;  // most recently active last
    Form* active_ = nullptr;
    bool closingAll_ = false;
};

inline FormRegistry& forms() {
    return FormRegistry::instance();
}

// Ends the program at once (every window closes, no window's closing step runs). Tests
// replace the action.
void quitProgram();
void setQuitAction(std::function<void()> action);

// Lets pending window events run (used by long loops).
void doEvents();

}  // namespace platform
