// The number and date helpers and the format-pattern engine on any text.

#include "fuzz/FuzzSupport.h"
#include "shell/TypedText.h"
#include "shell/NumberText.h"

#include <cstring>

using namespace zerith;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList parts = fuzz::texts(data, size);
    const QString &text = parts[0];
    const QString pattern = parts.value(1, QStringLiteral("######0.0##")).left(64);

    const double leading = leadingNumber(text);
    (void)numericValue(text);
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
    (void)expandDateYear(text);
    (void)dateMonth(text);
    (void)checkTime(text);
    (void)tryConvertDate(text);
    (void)convertDate(text, messages);
    return 0;
}
