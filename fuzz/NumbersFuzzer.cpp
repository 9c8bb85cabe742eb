// The number and date helpers and the format-pattern engine on any text.

#include "fuzz/FuzzSupport.h"
#include "text/NumberText.h"
#include "text/TypedText.h"

#include <cstring>
#include <locale.h>
#include <stdlib.h>

using namespace zerith;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList parts = fuzz::texts(data, size);
    const QString &text = parts[0];
    const QString pattern = parts.value(1, QStringLiteral("######0.0##")).left(64);

    const double leading = leadingNumber(text);
    // A text that is one number is read as the double strtod gives in the C locale, whichever
    // way the reader takes (a short number's digits over a power of ten, or the text).
    if (const std::optional<double> value = numericValue(text)) {
        qsizetype from = 0;
        qsizetype to = text.size();
        while (from < to && (text[from] == u' ' || text[from] == u'\t'))
            ++from;
        while (to > from && (text[to - 1] == u' ' || text[to - 1] == u'\t'))
            --to;
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        const double nearest = strtod_l(text.mid(from, to - from).toLatin1().constData(), nullptr, cLocale);
        if (std::memcmp(&nearest, &*value, sizeof nearest) != 0)
            __builtin_trap();
    }
    (void)singleValue(text);
    (void)roundToInt16(leading);
    (void)formatPattern(leading, pattern);
    (void)singleText(float(leading));
    (void)generalText(leading);
    for (int decimals = 0; decimals < 4; ++decimals)
        (void)roundHalfEven(leading, decimals);
    // Every bit pattern as a value, the odd ones (NaN, infinities, subnormals) included.
    if (size >= sizeof(double)) {
        double raw;
        std::memcpy(&raw, data, sizeof raw);
        (void)formatPattern(raw, pattern);
        (void)generalText(raw);
        (void)singleText(float(raw));
        (void)roundHalfEven(raw, 2);
    }

    fuzz::SilentMessages messages;
    (void)commaToPoint(text);
    (void)expandTypedDateYear(text);
    (void)dateMonth(text);
    (void)checkTime(text);
    (void)tryConvertDataFileDate(text);
    (void)convertDataFileDate(text, messages);
    return 0;
}
