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
    QColorDialog dialog(fromColourValue(initial), QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return toColourValue(dialog.selectedColor());
}

QString QtInputBoxService::ask(const QString &prompt, const QString &title, const QString &defaultAnswer)
{
    QString shown = prompt;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    bool accepted = false;
    const QString answer = QInputDialog::getText(QApplication::activeWindow(), title, shown, QLineEdit::Normal,
                                                 defaultAnswer, &accepted);
    return accepted ? answer : QString();
}

} // namespace zerith
