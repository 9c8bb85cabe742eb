/*
 * Reads the help document into a HelpFile and builds plain-text views of it. readHelpFile opens
 * the path, reads at most one byte over rtf::MaxInputBytes and hands the bytes to
 * parseHelpDocument. That runs the RTF reader with a CodePageDecoder for text in other code pages,
 * maps the reader's status onto HelpFile::Status and, on success, stores the document with its
 * plain text. notesBetween and helpTextWithNotes compare note anchors with positions in that plain
 * text.
 */
#include "help/HelpDocument.h"

#include "files/DurableFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <memory>
#include <unordered_map>

namespace zerith {

namespace {

// Code pages other than Windows-1252 through the toolkit's converters (the ones of the
// system's Unicode library, double-byte code pages included).
class CodePageDecoder final : public rtf::ByteDecoder
{
public:
    bool decode(int codePage, std::string_view bytes, std::u16string &out) const override
    {
        // Null means the toolkit knows no name for this code page, and the reader is told false.
        QStringDecoder *decoder = decoderFor(codePage);
        if (!decoder)
            return false;
        // The cached decoder keeps state between calls; resetting it stops an unfinished
        // multi-byte sequence from one call carrying into the next.
        decoder->resetState();
        const QString text = (*decoder)(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
        out.append(reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size()));
        return true;
    }

private:
    QStringDecoder *decoderFor(int codePage) const
    {
        // Each code page is looked up once: a miss is cached too, as a null pointer, so later
        // calls return null without trying the names again.
        const auto cached = m_decoders.find(codePage);
        if (cached != m_decoders.end())
            return cached->second.get();
        std::unique_ptr<QStringDecoder> found;
        for (const QByteArray &name : namesOf(codePage)) {
            auto decoder = std::make_unique<QStringDecoder>(name.constData());
            if (decoder->isValid()) {
                found = std::move(decoder);
                break;
            }
        }
        QStringDecoder *result = found.get();
        m_decoders.emplace(codePage, std::move(found));
        return result;
    }

    static QList<QByteArray> namesOf(int codePage)
    {
        switch (codePage) {
        case 437:
            return {"IBM437"};
        case 850:
            return {"IBM850"};
        case 932:
            return {"cp932", "Shift_JIS"};
        case 936:
            return {"GBK"};
        case 949:
            return {"windows-949", "EUC-KR"};
        case 950:
            return {"Big5"};
        case 1361:
            return {"johab"};
        case 10000:
            return {"macintosh"};
        default:
            break;
        }
        // Other code pages try the usual naming patterns in order; 1250, for example, gives
        // windows-1250, cp1250 and IBM1250.
        const QByteArray number = QByteArray::number(codePage);
        return {"windows-" + number, "cp" + number, "IBM" + number};
    }

    // Mutable because decode is const yet fills this cache.
    mutable std::unordered_map<int, std::unique_ptr<QStringDecoder>> m_decoders;
};

QString toQString(const std::u16string &text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

} // namespace

HelpFile readHelpFile(const QString &path)
{
    HelpFile help;
    // Never a fifo or a device, never through a link planted in a shared folder.
    const durable::OpenedFile opened = durable::openForReading(path);
    QFile file;
    // When opening failed, file.open is never reached; otherwise the QFile takes the descriptor
    // and closes it when destroyed.
    if (opened.error || !file.open(opened.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        help.status = HelpFile::Status::Unreadable;
        return help;
    }
    // Read one byte past the limit, so that a larger file is told apart without reading it.
    const QByteArray bytes = file.read(qint64(rtf::MaxInputBytes) + 1);
    if (file.error() != QFileDevice::NoError) {
        help.status = HelpFile::Status::Unreadable;
        return help;
    }
    return parseHelpDocument(bytes);
}

// Returns pointers into notes, valid while that vector is unchanged; a note counts when start <
// anchor <= end, so for start 10 and end 20 an anchor of 10 is left out and 20 is kept.
std::vector<const rtf::Note *> notesBetween(const std::vector<rtf::Note> &notes, qsizetype start, qsizetype end)
{
    std::vector<const rtf::Note *> found;
    for (const rtf::Note &note : notes)
        if (qsizetype(note.anchor) > start && qsizetype(note.anchor) <= end)
            found.push_back(&note);
    return found;
}

QString helpTextWithNotes(const HelpFile &help, qsizetype start, qsizetype end)
{
    QString text = help.plainText.mid(start, end - start);
    const std::vector<const rtf::Note *> notes = notesBetween(help.document.notes, start, end);
    if (notes.empty())
        return text;
    // For example, text "abc" with one note marked 1 reading x becomes abc, a line break, a blank
    // line, then "1 x" and a line break.
    if (!text.endsWith(u'\n'))
        text += u'\n';
    text += u'\n';
    for (const rtf::Note *note : notes)
        text += toQString(note->mark) + u' ' + toQString(note->text).replace(QChar::Nbsp, u' ') + u'\n';
    return text;
}

HelpFile parseHelpDocument(const QByteArray &bytes)
{
    HelpFile help;
    const CodePageDecoder decoder;
    rtf::ReadResult result = rtf::read(std::string_view(bytes.constData(), std::size_t(bytes.size())), &decoder);
    switch (result.status) {
    case rtf::ReadStatus::NotRichText:
        help.status = HelpFile::Status::NotRichText;
        return help;
    case rtf::ReadStatus::TooLarge:
        help.status = HelpFile::Status::TooLarge;
        return help;
    case rtf::ReadStatus::Ok:
        break;
    }
    help.status = HelpFile::Status::Loaded;
    help.document = std::move(result.document);
    help.plainText = toQString(rtf::plainText(help.document));
    return help;
}

QString locateHelpFile(const QStringList &folders)
{
    return locateSharedFile(HelpFileName, folders);
}

} // namespace zerith
