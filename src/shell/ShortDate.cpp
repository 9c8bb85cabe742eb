#include "shell/ShortDate.h"

#include <QLocale>

namespace zerith {

QString shortDateFormat()
{
    // The C (POSIX) locale's short form spells the month ("26 Mar 2000"); dates there are
    // written the international way.
    if (QLocale().language() == QLocale::C)
        return QStringLiteral("yyyy-MM-dd");
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

QString systemShortDate(const QDate &date)
{
    return QLocale().toString(date, shortDateFormat());
}

QDate readSystemShortDate(const QString &text)
{
    return QLocale().toDate(text, shortDateFormat());
}

ShortDateWriter::ShortDateWriter()
    : m_format(shortDateFormat())
{
}

QString ShortDateWriter::operator()(const QDate &date) const
{
    return m_locale.toString(date, m_format);
}

} // namespace zerith
