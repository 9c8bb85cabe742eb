#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Number reading and number texts, shared by every workspace. Numbers are read and written
// with "." as the decimal point whatever the system locale says, and never with digit
// grouping.
namespace zerith {

// Value of the number at the start of a text: leading blanks are skipped, then an optional
// sign, digits with at most one ".", and an optional exponent ("e" or "E", optional sign,
// digits) are read; reading stops at the first character that cannot continue the number.
// A text without a leading number reads as 0 ("25/99" gives 25, "12abc" gives 12).
double leadingNumber(QStringView text);

// The value of a text that is, as a whole, one number (blanks around it allowed); nothing
// for any other text, the empty text included.
std::optional<double> numericValue(QStringView text);
inline bool isNumeric(QStringView text)
{
    return numericValue(text).has_value();
}
// The 32-bit value of a text that is, as a whole, one number; nothing for any other text and
// for a number beyond the 32-bit range, which no 32-bit calculation can hold.
std::optional<float> singleValue(QStringView text);

// Rounds to a 16-bit integer, halves to the even neighbour (99.5 gives 100, 98.5 gives 98);
// nothing when the result does not fit in -32768..32767.
std::optional<qint16> roundToInt16(double value);

// Rounds to `decimals` decimals, a value exactly halfway going to the even digit (18.245
// gives 18.24, 18.255 gives 18.26). Halfway is judged on the value taken to 15 significant
// digits, the decimal number it stands for.
double roundHalfEven(double value, int decimals);

// Writes a value with a format pattern: "0" a digit always written, "#" a digit written
// only when significant, "." the decimal point, any other character (blanks) written as it
// stands. The value is first taken to 15 significant digits, so that a binary value such
// as 2.675 rounds as the decimal number it stands for, then rounded at the last decimal the
// pattern allows, halves away from zero. Integer digits beyond the pattern's are all
// written. A minus sign leads the text unless every written digit is zero.
QString formatPattern(double value, QStringView pattern);

// The text of a 32-bit value: at most 7 significant digits, no trailing zeros
// (0.1f gives "0.1", 1.0f / 3 gives "0.3333333"); very large or small magnitudes in
// exponent form ("1E+07", "1.5E-05").
QString singleText(float value);

// The general text of a 64-bit value: rounded to 15 significant digits, no trailing zeros,
// plain decimal notation for ordinary magnitudes (0.00291084, 4.51181102362205), exponent
// form from 1E+15 up and below 1E-04.
QString generalText(double value);

} // namespace zerith
