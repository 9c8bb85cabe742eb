#pragma once

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>

namespace zerith {

// The system's short date form, with the year always in four digits so that the text is
// never ambiguous (a date form with a two-digit year would put 2000 and 1900 together).
// Under the C (POSIX) locale, the form is yyyy-mm-dd.
QString shortDateFormat();
QString systemShortDate(const QDate &date);
// Reads a text written by systemShortDate back; an invalid date when it cannot.
QDate readSystemShortDate(const QString &text);

// Writes many dates in the system's short date form, looking the form up once. A form made
// of day, month and year numbers between literal marks (as short forms are) is worked out
// once into its parts and written straight from the date's numbers; any other form, and a
// locale with digits of its own, is written by the locale as systemShortDate writes it.
class ShortDateWriter final
{
public:
    ShortDateWriter();
    QString operator()(const QDate &date) const;

private:
    struct Part
    {
        char field = 0; // 'd', 'M' or 'y'; 0 for literal text
        int width = 0; // digits at least (the year: 2 or 4)
        QString literal;
    };

    static constexpr qsizetype MaxLength = 64;

    QLocale m_locale;
    QString m_format;
    QList<Part> m_parts; // empty when the locale writes the dates
};

} // namespace zerith
