// libFuzzer entry for the rich-text reader: any bytes, read with and without a decoder for
// other code pages; whatever the reader makes of them must hold together as it promises.

#include "help/RtfReader.h"

#include <cstdint>
#include <cstdlib>

namespace {

using namespace zerith::rtf;

// A decoder that answers some code pages with characters the reader has to clean up
// (paragraph separators, control characters, halves of surrogate pairs) and refuses others.
class OddDecoder final : public ByteDecoder
{
public:
    bool decode(int codePage, std::string_view bytes, std::u16string &out) const override
    {
        if (codePage % 3 == 0)
            return false;
        for (const char byte : bytes) {
            out.push_back(char16_t(static_cast<unsigned char>(byte) * 257));
            if (codePage % 2 == 1)
                out.push_back(u'\x2029');
        }
        return true;
    }
};

void require(bool condition)
{
    if (!condition)
        std::abort();
}

bool allowedInParagraph(char16_t c)
{
    if (c == u'\t')
        return true;
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))
        return false;
    return c != 0x2029 && c != 0xFDD0 && c != 0xFDD1 && c != 0xFFFC;
}

void check(const ReadResult &result)
{
    if (!result.ok())
        return;
    const Document &doc = result.document;
    // Paragraphs cover the text, one separator between each and the next.
    std::size_t position = 0;
    for (std::size_t i = 0; i < doc.paragraphs.size(); ++i) {
        const Paragraph &paragraph = doc.paragraphs[i];
        require(paragraph.start == position);
        require(paragraph.start + paragraph.length <= doc.text.size());
        for (std::size_t k = paragraph.start; k < paragraph.start + paragraph.length; ++k)
            require(allowedInParagraph(doc.text[k]));
        position = paragraph.start + paragraph.length;
        if (i + 1 < doc.paragraphs.size()) {
            require(doc.text[position] == u'\n');
            ++position;
        }
    }
    require(position == doc.text.size());
    // Spans lie in order, never empty, never across a separator.
    std::size_t spanEnd = 0;
    std::size_t paragraph = 0;
    for (const Span &span : doc.spans) {
        require(span.length > 0 && span.start >= spanEnd);
        while (paragraph < doc.paragraphs.size()
               && doc.paragraphs[paragraph].start + doc.paragraphs[paragraph].length < span.start + span.length)
            ++paragraph;
        require(paragraph < doc.paragraphs.size() && span.start >= doc.paragraphs[paragraph].start);
        spanEnd = span.start + span.length;
    }
    // No half of a surrogate pair is left alone.
    for (std::size_t k = 0; k < doc.text.size(); ++k) {
        const char16_t c = doc.text[k];
        if (c >= 0xD800 && c <= 0xDBFF) {
            require(k + 1 < doc.text.size() && doc.text[k + 1] >= 0xDC00 && doc.text[k + 1] <= 0xDFFF);
            ++k;
        } else {
            require(c < 0xDC00 || c > 0xDFFF);
        }
    }
    require(plainText(doc).size() == doc.text.size());
    // Notes are anchored in the text, in order, and hold only what a paragraph may (and the
    // line ends between their paragraphs).
    std::size_t anchor = 0;
    for (const Note &note : doc.notes) {
        require(note.anchor >= anchor && note.anchor <= doc.text.size());
        anchor = note.anchor;
        require(!note.mark.empty());
        for (const char16_t c : note.text)
            require(c == u'\n' || allowedInParagraph(c));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    check(read(bytes));
    const OddDecoder decoder;
    check(read(bytes, &decoder));
    return 0;
}
