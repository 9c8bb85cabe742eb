#include "help/HelpDocument.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>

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
        QStringDecoder *decoder = decoderFor(codePage);
        if (!decoder)
            return false;
        decoder->resetState();
        const QString text = (*decoder)(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
        out.append(reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size()));
        return true;
    }

private:
    QStringDecoder *decoderFor(int codePage) const
    {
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
        case 437: return {"IBM437"};
        case 850: return {"IBM850"};
        case 932: return {"cp932", "Shift_JIS"};
        case 936: return {"GBK"};
        case 949: return {"windows-949", "EUC-KR"};
        case 950: return {"Big5"};
        case 1361: return {"johab"};
        case 10000: return {"macintosh"};
        default: break;
        }
        const QByteArray number = QByteArray::number(codePage);
        return {"windows-" + number, "cp" + number, "IBM" + number};
    }

    mutable std::unordered_map<int, std::unique_ptr<QStringDecoder>> m_decoders;
};

QString toQString(const std::u16string &text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

// Twips to the text document's pixels (96 to the inch).
qreal pixels(std::int32_t twips)
{
    return twips / 15.0;
}

QColor colorOf(std::int32_t rgb)
{
    return QColor((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
}

QTextBlockFormat blockFormat(const rtf::ParagraphFormat &format)
{
    QTextBlockFormat block;
    block.setLeftMargin(pixels(format.leftIndent));
    block.setRightMargin(pixels(format.rightIndent));
    block.setTextIndent(pixels(format.firstIndent));
    block.setTopMargin(pixels(format.spaceBefore));
    block.setBottomMargin(pixels(format.spaceAfter));
    switch (format.alignment) {
    case rtf::Alignment::Left: block.setAlignment(Qt::AlignLeft); break;
    case rtf::Alignment::Right: block.setAlignment(Qt::AlignRight); break;
    case rtf::Alignment::Center: block.setAlignment(Qt::AlignHCenter); break;
    case rtf::Alignment::Justify: block.setAlignment(Qt::AlignJustify); break;
    }
    // A hanging indent (a bullet or number, a tab, then the text) lines the text up with
    // the left indent, as word processors do.
    if (format.firstIndent < 0 && format.leftIndent > 0)
        block.setTabPositions({QTextOption::Tab(pixels(format.leftIndent), QTextOption::LeftTab)});
    return block;
}

QTextCharFormat charFormat(const rtf::CharFormat &format, const rtf::Document &document)
{
    QTextCharFormat chars;
    chars.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
    chars.setFontItalic(format.italic);
    chars.setFontUnderline(format.underline);
    chars.setFontStrikeOut(format.strike);
    chars.setFontPointSize(format.halfPoints / 2.0);
    if (format.vertical > 0)
        chars.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (format.vertical < 0)
        chars.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    const auto font = document.fonts.find(format.font >= 0 ? format.font : document.defaultFont);
    if (font != document.fonts.end() && !font->second.name.empty() && !rtf::isSymbolFont(font->second)) {
        chars.setFontFamilies(QStringList {toQString(font->second.name)});
        if (font->second.family == rtf::FontFamily::Modern)
            chars.setFontStyleHint(QFont::TypeWriter);
    }
    if (format.color >= 0)
        chars.setForeground(colorOf(format.color));
    if (format.background >= 0)
        chars.setBackground(colorOf(format.background));
    return chars;
}

} // namespace

HelpFile readHelpFile(const QString &path)
{
    HelpFile help;
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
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

HelpFile parseHelpDocument(const QByteArray &bytes)
{
    HelpFile help;
    const CodePageDecoder decoder;
    rtf::ReadResult result = rtf::read(std::string_view(bytes.constData(), std::size_t(bytes.size())), &decoder);
    switch (result.status) {
    case rtf::ReadStatus::NotRichText: help.status = HelpFile::Status::NotRichText; return help;
    case rtf::ReadStatus::TooLarge: help.status = HelpFile::Status::TooLarge; return help;
    case rtf::ReadStatus::Ok: break;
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

void fillTextDocument(const rtf::Document &document, QTextDocument &target)
{
    target.clear();
    QTextCursor cursor(&target);
    cursor.beginEditBlock();
    std::size_t span = 0;
    for (std::size_t i = 0; i < document.paragraphs.size(); ++i) {
        const rtf::Paragraph &paragraph = document.paragraphs[i];
        if (i == 0)
            cursor.setBlockFormat(blockFormat(paragraph.format));
        else
            cursor.insertBlock(blockFormat(paragraph.format), QTextCharFormat());
        const std::size_t end = paragraph.start + paragraph.length;
        for (; span < document.spans.size() && document.spans[span].start < end; ++span) {
            const rtf::Span &run = document.spans[span];
            cursor.insertText(QString::fromUtf16(document.text.data() + run.start, qsizetype(run.length)),
                              charFormat(run.format, document));
        }
    }
    cursor.endEditBlock();
}

} // namespace zerith
