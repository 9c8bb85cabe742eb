#include "datafile/DataFileLoader.h"

#include "platform/TextEncoding.h"

#include <QFile>
#include <QSet>

namespace zerith {

namespace {

// Lines of a file held in memory, one byte a character (Windows-1252, as text files are
// written). A line ends at CR LF, LF or CR; the file is at its end once its last line has
// been read.
class LineReader
{
public:
    explicit LineReader(const QByteArray &bytes) : m_bytes(bytes) {}

    bool atEnd() const { return m_pos >= m_bytes.size(); }

    // False when there is no line left to read.
    bool readLine(QString &line)
    {
        if (atEnd())
            return false;
        const char *data = m_bytes.constData();
        const qsizetype size = m_bytes.size();
        qsizetype end = m_pos;
        while (end < size && data[end] != '\r' && data[end] != '\n')
            ++end;
        line = fromWindows1252(QByteArrayView(data + m_pos, end - m_pos));
        if (end < size && data[end] == '\r')
            ++end;
        if (end < size && data[end] == '\n')
            ++end;
        m_pos = end;
        return true;
    }

private:
    const QByteArray &m_bytes;
    qsizetype m_pos = 0;
};

bool startsWithDigit(const QString &line)
{
    return !line.isEmpty() && line.at(0) >= QLatin1Char('0') && line.at(0) <= QLatin1Char('9');
}

size_t keyHash(QStringView readNum, QStringView date, QStringView probeId)
{
    return qHashMulti(0, readNum, date, probeId);
}

// The value of a "label: value" header line: the text from the second character after the
// first ":" on. Nothing when the line has no ":".
std::optional<QString> labelValue(const QString &line)
{
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::nullopt;
    return line.mid(colon + 2);
}

} // namespace

bool DataFileLoader::isEModel(const QString &instrumentType)
{
    return instrumentType == QLatin1String("KT2200E") || instrumentType == QLatin1String("KT4400E")
        || instrumentType == QLatin1String("KT4410E");
}

bool DataFileLoader::fail(const QString &reason)
{
    m_failure = reason;
    return false;
}

bool DataFileLoader::FindData(int RowPos, const QString &ReadNum, const QString &TestDate,
                              const QString &ProbeID) const
{
    const int first = firstRowOf(ReadNum, TestDate, ProbeID);
    return first >= 0 && first < RowPos;
}

int DataFileLoader::firstRowOf(QStringView readNum, QStringView date, QStringView probeId) const
{
    const auto [begin, end] = m_firstRowOf.equal_range(keyHash(readNum, date, probeId));
    for (auto it = begin; it != end; ++it) {
        const ReadingRow &row = m_contents.rows[*it];
        if (row[0] == readNum && row[2] == date && row[3] == probeId)
            return *it;
    }
    return -1;
}

bool DataFileLoader::load(const QString &path, const Observer &observer)
{
    m_contents = {};
    m_firstRowOf.clear();
    m_failure.clear();
    if (path.isEmpty())
        return fail(QStringLiteral("no file name"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    return loadBytes(bytes, observer);
}

bool DataFileLoader::loadBytes(const QByteArray &bytes, const Observer &observer)
{
    m_contents = {};
    m_firstRowOf.clear();
    m_failure.clear();

    // First pass: the company marker must stand on a line of its own.
    bool markerFound = false;
    {
        LineReader reader(bytes);
        QString line;
        while (!markerFound && reader.readLine(line))
            markerFound = line == CompanyMarker;
    }
    if (!markerFound)
        return fail(QStringLiteral("no company marker line"));

    // Second pass, block by block.
    QSet<QString> listedProbes;
    bool readingsStarted = false;
    bool firstBlock = true;
    bool extraField = false;
    qint64 progress = 0;
    DataFileContents &c = m_contents;
    const QStringView blockStart = QStringView(CompanyMarker).left(2);

    // A reading line takes at least a dozen bytes: room for the readings up front saves
    // growing the table and its index again and again.
    const qsizetype expected = qMin<qsizetype>(Capacity, bytes.size() / 12 + 1);
    c.rows.reserve(expected);
    m_firstRowOf.reserve(expected);

    if (observer.started)
        observer.started(bytes.size());
    LineReader reader(bytes);
    QString line;
    auto readCounted = [&](QString &into) {
        if (!reader.readLine(into))
            return false;
        progress += into.size();
        if (observer.progress)
            observer.progress(progress);
        return true;
    };

    // A "label: value" header line: its value, or a failure when the line is missing or has
    // no ":".
    const QString cutShort = QStringLiteral("the file ends inside a block header");
    auto readLabelLine = [&](QString &into, QString &value, const QString &what) {
        if (!readCounted(into))
            return fail(cutShort);
        const std::optional<QString> found = labelValue(into);
        if (!found)
            return fail(QStringLiteral("the %1 line has no \":\"").arg(what));
        value = *found;
        return true;
    };

    while (!reader.atEnd()) {
        readCounted(line);

        if (line.isEmpty()) {
            if (reader.atEnd())
                break;
            reader.readLine(line);
        }

        if (QStringView(line).left(2) == blockStart) {
            if (reader.atEnd())
                break;
            QString header;
            if (!readCounted(header))
                return fail(cutShort);
            const qsizetype blank = header.indexOf(QLatin1Char(' '));
            if (blank < 0)
                return fail(QStringLiteral("the instrument line has no blank"));
            c.instrumentType = header.left(blank);
            if (!readCounted(header))
                return fail(cutShort);
            if (!readLabelLine(header, c.probeType, QStringLiteral("probe type")))
                return false;
            c.probeLife.clear();
            if (isEModel(c.instrumentType)) {
                extraField = true;
                if (!readLabelLine(header, c.probeLife, QStringLiteral("probe life")))
                    return false;
            }
            if (!readLabelLine(line, c.probeId, QStringLiteral("probe ID")))
                return false;
            if (observer.header)
                observer.header(c.instrumentType, c.probeType);
        }

        // Column headings and anything else that does not start with a digit.
        while (!startsWithDigit(line)) {
            if (reader.atEnd())
                break;
            readCounted(line);
            if (readingsStarted)
                firstBlock = false;
        }

        // The reading line: number, [ignored field,] value, date, and a comma after the date.
        const qsizetype fieldsBeforeValue = extraField ? 2 : 1;
        qsizetype commas[4] = {-1, -1, -1, -1};
        const qsizetype needed = fieldsBeforeValue + 2;
        qsizetype from = 0;
        for (qsizetype i = 0; i < needed; ++i) {
            commas[i] = line.indexOf(QLatin1Char(','), from);
            if (commas[i] < 0)
                return fail(QStringLiteral("a reading line has too few fields"));
            from = commas[i] + 1;
        }
        const QString readNum = line.left(commas[0]);
        const qsizetype valueStart = commas[fieldsBeforeValue - 1] + 1;
        const QString value = line.mid(valueStart, commas[fieldsBeforeValue] - valueStart);
        const qsizetype dateStart = commas[fieldsBeforeValue] + 1;
        const QString date = line.mid(dateStart, commas[fieldsBeforeValue + 1] - dateStart);
        readingsStarted = true;

        const int n = int(c.rows.size());
        if (!firstBlock && FindData(n, readNum, date, c.probeId))
            continue;
        if (!listedProbes.contains(c.probeId)) {
            listedProbes.insert(c.probeId);
            c.probeIds << c.probeId;
        }
        if (n >= Capacity)
            return fail(QStringLiteral("more than 10,000 readings"));
        c.rows.append({readNum, value, date, c.probeId, c.probeType});
        if (firstRowOf(readNum, date, c.probeId) < 0)
            m_firstRowOf.insert(keyHash(readNum, date, c.probeId), n);
    }

    if (c.probeIds.isEmpty())
        return fail(QStringLiteral("no readings"));
    if (observer.progress)
        observer.progress(bytes.size());
    return true;
}

} // namespace zerith
