/*
 * Backs the clipboard, colour dialog and input box services with Qt. Clipboard calls go straight
 * to the application clipboard; the colour and text dialogs run modally over the active window and
 * report a cancel as nullopt or an empty string.
 */
#include "platform/qt/QtDesktopServices.h"

#include "platform/qt/ColourValue.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QInputDialog>

namespace zerith {

void QtClipboardService::setImage(const QImage &image)
{
    QApplication::clipboard()->setImage(image);
}

void QtClipboardService::setText(const QString &text)
{
    QApplication::clipboard()->setText(text);
}

std::optional<quint32> QtColorDialogService::chooseColor(quint32 initial)
{
    // Colours cross this interface as 0x00BBGGRR values, converted into a QColor here and back on
    // return.
    QColorDialog dialog(fromColourValue(initial), QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return toColourValue(dialog.selectedColor());
}

namespace {

QString askText(const QString &prompt, const QString &title, QLineEdit::EchoMode echo, const QString &defaultAnswer)
{
    QString shown = prompt;
    // Prompts may join their lines with CR LF; the dialog is given plain line feeds.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    bool accepted = false;
    const QString answer
        = QInputDialog::getText(QApplication::activeWindow(), title, shown, echo, defaultAnswer, &accepted);
    // A cancel returns an empty string, the same as an accepted empty answer.
    return accepted ? answer : QString();
}

} // namespace

QString QtInputBoxService::ask(const QString &prompt, const QString &title, const QString &defaultAnswer)
{
    return askText(prompt, title, QLineEdit::Normal, defaultAnswer);
}

QString QtInputBoxService::askSecret(const QString &prompt, const QString &title)
{
    return askText(prompt, title, QLineEdit::Password, {});
}

} // namespace zerith
