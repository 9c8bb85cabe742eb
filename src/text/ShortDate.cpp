#include "text/ShortDate.h"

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
    if (m_locale.zeroDigit() != QLatin1String("0"))
        return;
    QList<Part> parts;
    qsizetype longest = 0; // the most characters a date can take in this form
    for (qsizetype i = 0; i < m_format.size();) {
        const QChar c = m_format[i];
        qsizetype run = 1;
        while (i + run < m_format.size() && m_format[i + run] == c)
            ++run;
        if (c == u'd' || c == u'M' || c == u'y') {
            // Day and month of one or two digits, a year of two or four: anything else
            // (names of days and months) is the locale's to write.
            if (c == u'y' ? run != 2 && run != 4 : run > 2)
                return;
            parts.append({char(c.unicode()), int(run), {}});
            longest += 4;
        } else if (c.isLetter() || c == u'\'') {
            return; // another field, or quoted text
        } else {
            if (parts.isEmpty() || parts.last().field != 0)
                parts.append(Part {});
            parts.last().literal += m_format.mid(i, run);
            longest += run;
        }
        i += run;
    }
    if (longest <= MaxLength)
        m_parts = parts;
}

QString ShortDateWriter::operator()(const QDate &date) const
{
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    // Years of four digits only: other years have signs and paddings of the locale's own.
    if (m_parts.isEmpty() || !date.isValid() || year < 1000 || year > 9999)
        return m_locale.toString(date, m_format);
    char16_t text[MaxLength];
    qsizetype length = 0;
    const auto put = [&](int number, int width) {
        char16_t digits[4];
        int count = 0;
        do {
            digits[count++] = char16_t(u'0' + number % 10);
            number /= 10;
        } while (number > 0);
        for (; count < width; ++count)
            digits[count] = u'0';
        while (count > 0)
            text[length++] = digits[--count];
    };
    for (const Part &part : m_parts) {
        switch (part.field) {
        case 'd':
            put(day, part.width);
            break;
        case 'M':
            put(month, part.width);
            break;
        case 'y':
            put(part.width == 2 ? year % 100 : year, part.width);
            break;
        default:
            for (const QChar c : part.literal)
                text[length++] = c.unicode();
            break;
        }
    }
    return QString(reinterpret_cast<const QChar *>(text), length);
}

} // namespace zerith
