#include "platform/qt/WindowRegistry.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>

namespace zerith {

namespace {

// A new window without a position of its own opens in the middle of its screen.
void placeOnScreen(QWidget *window)
{
    if (window->testAttribute(Qt::WA_Moved))
        return;
    if (!window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    if (const QScreen *screen = window->screen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

// Waits for the first paint of the window it watches, then runs its work once at the next
// turn of the event loop and goes.
class AfterFirstPaint final : public QObject
{
public:
    AfterFirstPaint(QWidget *window, std::function<void()> work)
        : QObject(window)
        , m_work(std::move(work))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                m_work();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> m_work;
    bool m_painted = false;
};

} // namespace

void runAfterFirstPaint(QWidget *window, std::function<void()> work)
{
    if (window)
        new AfterFirstPaint(window, std::move(work));
    else
        work();
}

WindowRegistry::WindowRegistry(QObject *parent)
    : QObject(parent)
    , m_quit([] { QCoreApplication::quit(); })
{
}

WindowRegistry::~WindowRegistry()
{
    for (const QPointer<QWidget> &window : std::as_const(m_windows))
        delete window.data();
}

void WindowRegistry::registerWindow(const QString &name, Factory factory)
{
    m_factories.insert(name, std::move(factory));
}

bool WindowRegistry::isRegistered(const QString &name) const
{
    return m_factories.contains(name);
}

QWidget *WindowRegistry::find(const QString &name) const
{
    const QPointer<QWidget> window = m_windows.value(name);
    // A closed window is on its way out (deleted at the next turn of the event loop), so
    // it no longer counts as loaded.
    if (!window || !window->isVisible())
        return nullptr;
    return window.data();
}

QStringList WindowRegistry::loadedNames() const
{
    QStringList names;
    for (auto it = m_windows.cbegin(); it != m_windows.cend(); ++it)
        if (find(it.key()))
            names << it.key();
    names.sort();
    return names;
}

bool WindowRegistry::isLoaded(const QString &name) const
{
    return find(name) != nullptr;
}

QWidget *WindowRegistry::load(const QString &name)
{
    if (QWidget *loaded = find(name))
        return loaded;
    const auto factory = m_factories.constFind(name);
    if (factory == m_factories.cend())
        return nullptr;

    // A window that was closed but not yet deleted is replaced by the new one.
    if (QWidget *stale = m_windows.take(name))
        stale->deleteLater();

    QPointer<QWidget> window = (*factory)();
    if (!window)
        return nullptr;
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (window->objectName().isEmpty())
        window->setObjectName(name);
    m_windows.insert(name, window);
    placeOnScreen(window);
    window->show();
    if (auto *step = dynamic_cast<WindowLoadStep *>(window.data()))
        step->runLoadStep();
    if (!window || !window->isVisible())
        return nullptr;
    // A message its load step showed (a warning on first use) handed the activation back to
    // the window the user came from: the new window comes to the front all the same.
    window->raise();
    window->activateWindow();
    emit windowLoaded(name);
    return window.data();
}

QWidget *WindowRegistry::show(const QString &name)
{
    if (QWidget *loaded = find(name)) {
        if (loaded->isMinimized())
            loaded->showNormal();
        loaded->raise();
        loaded->activateWindow();
        return loaded;
    }
    return load(name);
}

bool WindowRegistry::unload(const QString &name)
{
    QWidget *window = find(name);
    return !window || window->close();
}

void WindowRegistry::endProgram()
{
    const auto windows = std::exchange(m_windows, {});
    for (const QPointer<QWidget> &window : windows) {
        if (auto *step = dynamic_cast<ProgramEndStep *>(window.data()))
            step->programEnding();
    }
    for (const QPointer<QWidget> &window : windows) {
        if (window) {
            window->hide();
            window->deleteLater();
        }
    }
    if (m_quit)
        m_quit();
}

void WindowRegistry::setQuitHandler(std::function<void()> handler)
{
    m_quit = std::move(handler);
}

} // namespace zerith
