#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace zerith {

// A window that does work when it is loaded, after it has been shown (reading a file,
// getting its sound ready). A window without one only shows itself.
class WindowLoadStep
{
public:
    virtual ~WindowLoadStep() = default;
    virtual void runLoadStep() = 0;
};

// A window that keeps something when the program ends (settings, say): it is told just
// before it goes, without being asked whether it may close.
class ProgramEndStep
{
public:
    virtual ~ProgramEndStep() = default;
    virtual void programEnding() = 0;
};

// The one place where windows are created and unloaded. Each window is known by name and
// made by a factory registered at start-up, so windows of different subsystems open one
// another without knowing each other's classes. A window is created once: loading a window
// that is already loaded does nothing, and there is never a second copy.
class WindowRegistry final : public QObject
{
    Q_OBJECT

public:
    using Factory = std::function<QWidget *()>;

    explicit WindowRegistry(QObject *parent = nullptr);
    ~WindowRegistry() override;

    void registerWindow(const QString &name, Factory factory);
    bool isRegistered(const QString &name) const;

    // Creates, shows and runs the load step of the window, unless it is loaded already;
    // returns the window (nullptr when no factory is known or the load step unloaded it).
    QWidget *load(const QString &name);
    // Loads the window if needed, otherwise brings the loaded one to the front.
    QWidget *show(const QString &name);

    bool isLoaded(const QString &name) const;
    // The names of the windows loaded now, sorted.
    QStringList loadedNames() const;
    QWidget *find(const QString &name) const;
    template <class T> T *find(const QString &name) const { return qobject_cast<T *>(find(name)); }

    // Closes the window as its close box would (its own close handling may refuse).
    // Returns true when the window is gone or was not loaded.
    bool unload(const QString &name);

    // Ends the program: every window goes at once, without its own close handling (windows
    // with a ProgramEndStep are told first), and the quit handler runs (the application's
    // quit; tests record it).
    void endProgram();
    void setQuitHandler(std::function<void()> handler);

signals:
    void windowLoaded(const QString &name);

private:
    QHash<QString, Factory> m_factories;
    QHash<QString, QPointer<QWidget>> m_windows;
    std::function<void()> m_quit;
};

// Runs `work` once, at the turn of the event loop after `window` was first painted (at once
// when there is no window): for work that should neither hold a window up nor wait long.
void runAfterFirstPaint(QWidget *window, std::function<void()> work);

} // namespace zerith
