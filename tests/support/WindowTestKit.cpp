/*
 * Helpers for window tests that drive Qt widgets as the window system would and record what the
 * program asked for. The kit counts quit requests in place of quitting, and recordRoads wraps the
 * context's help and data-file callbacks so each call is logged before being passed on. The free
 * functions deliver synthetic mouse, wheel and key input through sendEvent or QTest, check
 * accessible names, and run the standard editing keys on a field. editingKeyFailures reads text
 * and selection through two private helpers that know combo boxes, line edits and both text edits.
 */
#include "support/WindowTestKit.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWheelEvent>

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace zerith::test {

WindowTestKit::WindowTestKit()
{
    // Counting in place of quitting lets a test assert how often the program asked to quit without
    // ending the test run.
    windows.setQuitHandler([this] { ++quitCount; });
}

WindowTestKit::~WindowTestKit()
{
    // The destructor body runs before the members are destroyed, so objects deleted later from
    // closed windows still find the registry and fakes alive.
    processEvents();
}

void WindowTestKit::recordRoads()
{
    // The init-capture keeps the callback that was set before, so the wrapper records and then
    // forwards; calling recordRoads twice wraps twice and records each topic twice.
    context.showHelp = [this, help = context.showHelp](qint16 topic) {
        helpTopics << topic;
        if (help)
            help(topic);
    };
    context.openDataFile = [this, open = context.openDataFile](const QString &path) {
        dataFiles << path;
        if (open)
            open(path);
    };
}

void movePointer(QWidget *widget, QPoint pos)
{
    // Gives both the local and the mapped global position with no buttons, so the widget sees a
    // hover, not a drag.
    QMouseEvent event(QEvent::MouseMove, QPointF(pos), widget->mapToGlobal(QPointF(pos)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void activate(QWidget *window)
{
    window->activateWindow();
    // EXPECT rather than ASSERT lets the test go on after a failed activation and report what
    // follows.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window)) << "the window could not be made active";
}

void expectAccessibleNames(QWidget *window)
{
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        const auto *label = qobject_cast<QLabel *>(widget);
        // Hidden or unfocusable widgets are skipped unless they are labels with text; such a label
        // is checked even when hidden.
        if (!widget->isVisibleTo(window) || widget->focusPolicy() == Qt::NoFocus)
            if (!(label && !label->text().isEmpty()))
                continue;
        // Scroll bars and viewports of item views are the view's own parts.
        if (qobject_cast<QAbstractScrollArea *>(widget->parentWidget()) || widget->inherits("QScrollBar"))
            continue;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        // ASSERT in a void function returns from it, so the scan stops at the first widget without
        // an accessible interface.
        ASSERT_NE(accessible, nullptr);
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty())
            << window->objectName().toStdString() << ": " << widget->metaObject()->className() << " "
            << widget->objectName().toStdString();
    }
}

void processEvents()
{
    // Objects passed to deleteLater are deleted first, since processEvents alone does not delete
    // them at this loop level.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void turnWheel(QWidget *widget, int notches)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    // Qt counts 120 angle units per notch and positive y as away from the user, so notches = -2
    // gives (0, -240), two notches down; the pixel delta stays empty, as from a mouse wheel.
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

bool keysLoadWindow(WindowTestKit &kit, QWidget *field, QKeyCombination keys, const QString &window)
{
    field->setFocus();
    QTest::keyClick(field, keys.key(), keys.keyboardModifiers());
    // Read before unloading; the unload leaves the next check with a clean registry, and
    // reactivation is needed because the loaded window took activation.
    const bool loaded = kit.windows.isLoaded(window);
    kit.windows.unload(window);
    activate(field->window());
    return loaded;
}

namespace {

QString fieldText(QWidget *field)
{
    if (auto *list = qobject_cast<QComboBox *>(field))
        return list->currentText();
    if (auto *line = qobject_cast<QLineEdit *>(field))
        return line->text();
    if (auto *text = qobject_cast<QPlainTextEdit *>(field))
        return text->toPlainText();
    if (auto *text = qobject_cast<QTextEdit *>(field))
        return text->toPlainText();
    // Any other widget gives an empty string, so the editing checks then compare against empty
    // text.
    return {};
}

QString selectedText(QWidget *field)
{
    // Only an editable combo has a line edit; for others lineEdit() is null, qobject_cast of null
    // is null, and the result is an empty string.
    if (auto *list = qobject_cast<QComboBox *>(field))
        field = list->lineEdit();
    if (auto *line = qobject_cast<QLineEdit *>(field))
        return line->selectedText();
    if (auto *text = qobject_cast<QPlainTextEdit *>(field))
        return text->textCursor().selectedText();
    if (auto *text = qobject_cast<QTextEdit *>(field))
        return text->textCursor().selectedText();
    return {};
}

} // namespace

QStringList editingKeyFailures(WindowTestKit &kit, QWidget *field)
{
    QStringList failures;
    QWidget *window = field->window();
    const QStringList windowsBefore = kit.windows.loadedNames();
    const qsizetype messagesBefore = kit.fakes.messageBox.shown.size();
    // The snapshots are never refreshed, so after one press changes the windows or shows a
    // message, every later press reports that too; only the newest message's text is quoted.
    auto press = [&](Qt::Key key, const char *what) {
        QTest::keyClick(field, key, Qt::ControlModifier);
        if (kit.windows.loadedNames() != windowsBefore)
            failures << QStringLiteral("%1 loaded or closed a window").arg(QLatin1String(what));
        if (kit.fakes.messageBox.shown.size() != messagesBefore)
            failures
                << QStringLiteral("%1 showed \"%2\"").arg(QLatin1String(what), kit.fakes.messageBox.shown.last().text);
    };
    activate(window);
    field->setFocus();
    // Cleared so a leftover clipboard text cannot pass the copy check.
    QGuiApplication::clipboard()->clear();

    press(Qt::Key_A, "Ctrl+A");
    // On an empty field both sides are empty, so this check passes without any selection.
    if (selectedText(field) != fieldText(field))
        failures << QStringLiteral("Ctrl+A did not select the field's text");
    QTest::keyClicks(field, QStringLiteral("abc"));
    if (fieldText(field) != QStringLiteral("abc"))
        failures << QStringLiteral("typing over the selection gave \"%1\"").arg(fieldText(field));
    press(Qt::Key_A, "Ctrl+A");
    press(Qt::Key_C, "Ctrl+C");
    if (QGuiApplication::clipboard()->text() != QStringLiteral("abc"))
        failures << QStringLiteral("Ctrl+C did not copy the selection");
    // Cleared again so the cut check proves that Ctrl+X itself wrote "abc".
    QGuiApplication::clipboard()->clear();
    press(Qt::Key_X, "Ctrl+X");
    if (QGuiApplication::clipboard()->text() != QStringLiteral("abc") || !fieldText(field).isEmpty())
        failures << QStringLiteral("Ctrl+X did not cut the selection");
    // The cut left the field empty, so two pastes at the cursor should give "abcabc".
    press(Qt::Key_V, "Ctrl+V");
    press(Qt::Key_V, "Ctrl+V");
    if (fieldText(field) != QStringLiteral("abcabc"))
        failures << QStringLiteral("Ctrl+V did not paste (the field holds \"%1\")").arg(fieldText(field));
    // One undo should remove just the last paste, which needs each paste to be its own undo step.
    press(Qt::Key_Z, "Ctrl+Z");
    if (fieldText(field) != QStringLiteral("abc"))
        failures << QStringLiteral("Ctrl+Z did not undo the paste (the field holds \"%1\")").arg(fieldText(field));
    // No selection left behind for the menu keys the caller tries next.
    QTest::keyClick(field, Qt::Key_End);
    return failures;
}

} // namespace zerith::test
