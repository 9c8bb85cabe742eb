#include "platform/qt/QtDesktopServices.h"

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
    const QColor start(int(initial & 0xff), int((initial >> 8) & 0xff), int((initial >> 16) & 0xff));
    QColorDialog dialog(start, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QColor chosen = dialog.selectedColor();
    return quint32(chosen.red()) | (quint32(chosen.green()) << 8) | (quint32(chosen.blue()) << 16);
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
