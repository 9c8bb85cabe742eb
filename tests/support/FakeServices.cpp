#include "support/FakeServices.h"

namespace zerith::test {

MessageAnswer FakeMessageBox::show(const QString &text, const QString &title, MessageIcon icon,
                                   MessageButtons buttons)
{
    shown.append({text, title, icon, buttons});
    if (!answers.isEmpty())
        return answers.dequeue();
    switch (buttons) {
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel: return MessageAnswer::Yes;
    case MessageButtons::Ok:
    case MessageButtons::OkCancel: break;
    }
    return MessageAnswer::Ok;
}

QStringList FakeMessageBox::texts() const
{
    QStringList result;
    for (const Shown &message : shown)
        result << message.text;
    return result;
}

FileDialogResult FakeFileDialogs::openFile(const FileDialogOptions &options)
{
    openRequests << options;
    return next();
}

FileDialogResult FakeFileDialogs::saveFile(const FileDialogOptions &options)
{
    saveRequests << options;
    return next();
}

FileDialogResult FakeFileDialogs::next()
{
    return results.isEmpty() ? cancelled() : results.dequeue();
}

FileDialogResult FakeFileDialogs::chosen(const QString &path)
{
    FileDialogResult result;
    result.status = FileDialogResult::Status::Accepted;
    result.path = path;
    return result;
}

FileDialogResult FakeFileDialogs::cancelled()
{
    return {};
}

FileDialogResult FakeFileDialogs::failed(const QString &error)
{
    FileDialogResult result;
    result.status = FileDialogResult::Status::Failed;
    result.error = error;
    return result;
}

} // namespace zerith::test
