#include "text/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <locale.h>
#include <string>

namespace zerith {

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A number scanned from a text: where it ends (where it started when there is none) and its
// value.
struct ScannedNumber
{
    qsizetype end = 0;
    double value = 0;
};

double toDouble(const std::string &number);

// Scans a number starting at `pos`: a sign, digits with at most one decimal point, and an
// exponent; its value is the double nearest to the text, as strtod reads it in the C locale.
// A number of up to 16 digits without an exponent (every reading and field of this program)
// is its digits as a whole number, held exactly, over a power of ten that is exact too: one
// division, which rounds to the nearest double as reading the text does. Any other number is
// read as text.
ScannedNumber scanNumber(QStringView text, qsizetype pos)
{
    static constexpr double ExactPowersOfTen[]
        = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
           1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr std::uint64_t ExactWhole = std::uint64_t(1) << 53;
    constexpr int HeldDigits = 17; // whole numbers of this many digits fit in 64 bits
    qsizetype i = pos;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        negative = text[i++] == QLatin1Char('-');
    std::uint64_t whole = 0;
    int digits = 0;
    int decimals = 0;
    const auto readDigits = [&](bool fraction) {
        for (; i < text.size() && isDigit(text[i]); ++i) {
            if (++digits <= HeldDigits)
                whole = whole * 10 + (text[i].unicode() - u'0');
            decimals += fraction ? 1 : 0;
        }
    };
    readDigits(false);
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        ++i;
        readDigits(true);
    }
    if (digits == 0)
        return {pos, 0};
    bool exponent = false;
    // An exponent counts only when at least one digit follows the "e" and its sign.
    if (i < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < text.size() && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j]))
                ++j;
            i = j;
            exponent = true;
        }
    }
    if (!exponent && digits <= HeldDigits && whole <= ExactWhole && decimals < int(std::size(ExactPowersOfTen))) {
        const double value = double(whole) / ExactPowersOfTen[decimals];
        return {i, negative ? -value : value};
    }
    std::string number;
    number.reserve(size_t(i - pos));
    for (const QChar c : text.sliced(pos, i - pos))
        number += char(c.unicode());
    return {i, toDouble(number)};
}

// The value of a number text that scanNumber found, the double nearest to it as strtod
// gives it in the C locale. The program runs under the user's locale, where strtod would take
// a comma for the decimal point and stop at the point, so the C locale is named here.
double toDouble(const std::string &number)
{
    const char *first = number.data();
    const char *last = first + number.size();
    if (first != last && *first == '+')
        ++first; // the one form of a number that from_chars does not take
    double value = 0;
    const std::from_chars_result read = std::from_chars(first, last, value);
    if (read.ec == std::errc() && read.ptr == last)
        return value;
    // Out of range: strtod's infinity or zero (with its sign), read as in the C locale.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtod_l(number.c_str(), nullptr, cLocale);
}

// The double nearest to the decimal text `value` written to `precision` digits in `format`,
// written and read back without a look at the locale.
double throughText(double value, std::chars_format format, int precision)
{
    char buffer[400];
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    if (written.ec != std::errc())
        return value; // longer than any value this program rounds; kept as it is
    double result = value;
    std::from_chars(buffer, written.ptr, result);
    return result;
}

// Decimal digits of a finite value taken to `significant` digits: the digit string
// (no leading zeros unless the value is 0) and the power of ten of its first digit.
struct Decimal
{
    bool negative = false;
    std::string digits; // e.g. "2675" for 2.675
    int exponent = 0; // 2.675 -> 0, 0.05 -> -2
};

Decimal toDecimal(double value, int significant)
{
    Decimal d;
    // The exponent form as printf writes it ("2.675000e+00"), without its locale.
    char buffer[64];
    const std::to_chars_result written
        = std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::scientific, significant - 1);
    *written.ptr = '\0';
    const char *p = buffer;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    for (; *p && *p != 'e'; ++p)
        if (*p != '.')
            d.digits += *p;
    if (*p == 'e')
        d.exponent = std::atoi(p + 1);
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits == "0")
        d.exponent = 0;
    return d;
}

// Plain or exponent text of a value held to `significant` digits, as the platform writes a
// floating-point value: plain from 1E-04 up to (but not including) 10^significant.
QString shortestText(double value, int significant)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
    // The digits and exponent of the value's exponent form, read in place.
    char form[48];
    const std::to_chars_result written
        = std::to_chars(form, form + sizeof form, value, std::chars_format::scientific, significant - 1);
    const char *p = form;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    char digitBuffer[24];
    size_t count = 0;
    for (; p < written.ptr && *p != 'e'; ++p)
        if (*p != '.')
            digitBuffer[count++] = *p;
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+'), written.ptr, exponent);
    while (count > 1 && digitBuffer[count - 1] == '0')
        --count;
    if (count == 1 && digitBuffer[0] == '0')
        return QStringLiteral("0");
    const char *digits = digitBuffer;
    // At most 15 digits, a sign, a point, three zeros after it or an exponent: the text is
    // put together in place.
    char text[48];
    char *out = text;
    if (negative)
        *out++ = '-';
    if (exponent >= significant || exponent < -4) {
        *out++ = digits[0];
        if (count > 1) {
            *out++ = '.';
            out = std::copy(digits + 1, digits + count, out);
        }
        *out++ = 'E';
        *out++ = exponent < 0 ? '-' : '+';
        const int magnitude = std::abs(exponent);
        if (magnitude >= 100)
            *out++ = char('0' + magnitude / 100);
        *out++ = char('0' + magnitude / 10 % 10);
        *out++ = char('0' + magnitude % 10);
    } else if (exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, -exponent - 1, '0');
        out = std::copy(digits, digits + count, out);
    } else {
        const size_t integerDigits = size_t(exponent) + 1;
        if (count <= integerDigits) {
            out = std::copy(digits, digits + count, out);
            out = std::fill_n(out, integerDigits - count, '0');
        } else {
            out = std::copy(digits, digits + integerDigits, out);
            *out++ = '.';
            out = std::copy(digits + integerDigits, digits + count, out);
        }
    }
    return QString::fromLatin1(text, qsizetype(out - text));
}

} // namespace

double roundHalfEven(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    const Decimal d = toDecimal(value, 15);
    if (d.digits == "0")
        return 0.0;
    // Index in d.digits of the first digit that is cut off.
    const int cut = d.exponent + 1 + decimals;
    if (cut >= int(d.digits.size())) {
        // Nothing to cut: the value is the decimal number it stands for.
        return throughText(value, std::chars_format::scientific, 14);
    }
    std::string kept = cut > 0 ? d.digits.substr(0, size_t(cut)) : std::string();
    const std::string rest = cut >= 0 ? d.digits.substr(size_t(cut)) : std::string(size_t(-cut), '0') + d.digits;
    bool up = false;
    if (rest[0] > '5') {
        up = true;
    } else if (rest[0] == '5') {
        const bool exactlyHalf = rest.find_first_not_of('0', 1) == std::string::npos;
        const int lastKept = kept.empty() ? 0 : kept.back() - '0';
        up = !exactlyHalf || (lastKept % 2 == 1);
    }
    // The kept digits as a number of units of 10^-decimals.
    double units = 0;
    for (char c : kept)
        units = units * 10 + (c - '0');
    if (up)
        units += 1;
    const double magnitude = units / std::pow(10.0, decimals);
    // Through text, so that the result is the double nearest the decimal value.
    const double result = throughText(magnitude, std::chars_format::fixed, qMax(0, decimals));
    return d.negative ? -result : result;
}

double leadingNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return scanNumber(text, i).value;
}

std::optional<double> numericValue(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    const ScannedNumber number = scanNumber(text, i);
    if (number.end == i)
        return std::nullopt;
    qsizetype end = number.end;
    while (end < text.size() && isBlank(text[end]))
        ++end;
    if (end != text.size())
        return std::nullopt;
    const double value = number.value;
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<float> singleValue(QStringView text)
{
    const std::optional<double> value = numericValue(text);
    if (!value || !std::isfinite(float(*value)))
        return std::nullopt;
    return float(*value);
}

std::optional<qint16> roundToInt16(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double rounded = std::nearbyint(value); // the default mode rounds halves to even
    if (rounded < -32768.0 || rounded > 32767.0)
        return std::nullopt;
    return qint16(rounded);
}

QString formatPattern(double value, QStringView pattern)
{
    if (!std::isfinite(value))
        return shortestText(value, 15);

    // Split the pattern at its decimal point.
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const QStringView integerPattern = point < 0 ? pattern : pattern.left(point);
    const QStringView fractionPattern = point < 0 ? QStringView() : pattern.mid(point + 1);

    int allowedDecimals = 0;
    int requiredDecimals = 0;
    for (QChar c : fractionPattern) {
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            ++allowedDecimals;
            if (c == QLatin1Char('0'))
                requiredDecimals = allowedDecimals;
        }
    }
    int requiredIntegerDigits = 0;
    bool seenZero = false;
    for (QChar c : integerPattern) {
        if (c == QLatin1Char('0'))
            seenZero = true;
        if (seenZero && (c == QLatin1Char('0') || c == QLatin1Char('#')))
            ++requiredIntegerDigits;
    }

    // Digits of the value to 15 significant digits, then rounded half away from zero at
    // the last allowed decimal: `digits` holds the integer and fraction digits together,
    // with `integerCount` of them before the point.
    const Decimal d = toDecimal(value, 15);
    std::string digits;
    int integerCount = 0;
    if (d.digits != "0") {
        if (d.exponent >= 0) {
            integerCount = d.exponent + 1;
            digits = d.digits;
            if (int(digits.size()) < integerCount)
                digits.append(size_t(integerCount - int(digits.size())), '0');
        } else {
            digits = std::string(size_t(-d.exponent - 1), '0') + d.digits;
        }
    }
    const int keep = integerCount + allowedDecimals;
    if (int(digits.size()) > keep) {
        const bool roundUp = digits[size_t(keep)] >= '5';
        digits.resize(size_t(keep));
        if (roundUp) {
            int i = keep - 1;
            while (i >= 0 && digits[size_t(i)] == '9')
                digits[size_t(i--)] = '0';
            if (i >= 0) {
                ++digits[size_t(i)];
            } else {
                digits.insert(digits.begin(), '1');
                ++integerCount;
            }
        }
    }
    const size_t total = size_t(integerCount + allowedDecimals);
    if (digits.size() < total)
        digits.append(total - digits.size(), '0');

    std::string integerDigits = digits.substr(0, size_t(integerCount));
    std::string fractionDigits = digits.substr(size_t(integerCount));
    // Leading zeros of the integer part are not significant.
    const size_t firstNonZero = integerDigits.find_first_not_of('0');
    integerDigits = firstNonZero == std::string::npos ? std::string() : integerDigits.substr(firstNonZero);
    while (int(fractionDigits.size()) > requiredDecimals && fractionDigits.back() == '0')
        fractionDigits.pop_back();
    const bool allZero = integerDigits.empty() && fractionDigits.find_first_not_of('0') == std::string::npos;
    if (int(integerDigits.size()) < requiredIntegerDigits)
        integerDigits.insert(0, size_t(requiredIntegerDigits - int(integerDigits.size())), '0');

    // Integer part: placeholders are filled from the right; literals stand where they are;
    // digits beyond the placeholders all go at the leftmost placeholder.
    QString integerText;
    qsizetype leftmostPlaceholder = -1;
    for (qsizetype i = 0; i < integerPattern.size(); ++i) {
        if (integerPattern[i] == QLatin1Char('0') || integerPattern[i] == QLatin1Char('#')) {
            leftmostPlaceholder = i;
            break;
        }
    }
    qsizetype remaining = qsizetype(integerDigits.size());
    for (qsizetype i = integerPattern.size() - 1; i >= 0; --i) {
        const QChar c = integerPattern[i];
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (i == leftmostPlaceholder) {
                integerText.prepend(QString::fromLatin1(integerDigits.data(), remaining));
                remaining = 0;
            } else if (remaining > 0) {
                integerText.prepend(QLatin1Char(integerDigits[size_t(--remaining)]));
            }
        } else {
            integerText.prepend(c);
        }
    }
    if (leftmostPlaceholder < 0)
        integerText.append(QString::fromLatin1(integerDigits.data(), remaining));

    // Fraction part: placeholders take the digits in order, literals stand where they are.
    QString fractionText;
    size_t next = 0;
    for (QChar c : fractionPattern) {
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (next < fractionDigits.size())
                fractionText += QLatin1Char(fractionDigits[next++]);
        } else {
            fractionText += c;
        }
    }

    QString text = (d.negative && !allZero) ? QStringLiteral("-") : QString();
    text += integerText;
    if (point >= 0 && !fractionDigits.empty())
        text += QLatin1Char('.') + fractionText;
    else if (point >= 0)
        text += fractionText;
    return text;
}

QString singleText(float value)
{
    return shortestText(double(value), 7);
}

QString generalText(double value)
{
    return shortestText(value, 15);
}

} // namespace zerith
