#pragma once

#include <QDate>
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

// Writes many dates in the system's short date form, looking the form up once.
class ShortDateWriter final
{
public:
    ShortDateWriter();
    QString operator()(const QDate &date) const;

private:
    QLocale m_locale;
    QString m_format;
};

} // namespace zerith
