#include "datafile/DataFileLoader.h"

#include "corrosion/ProbeMeasure.h"
#include "files/DurableFile.h"
#include "files/FileProblem.h"
#include "text/TextEncoding.h"

#include <QBuffer>
#include <QFile>
#include <QSet>

#include <cstring>

namespace zerith {

namespace {

// Lines read from a device a chunk at a time, one byte a character (Windows-1252, as text
// files are written), so that memory stays bounded whatever the file: a line ends at CR LF,
// LF or CR, and the device is at its end once its last line has been read. A byte-order mark
// at the start is skipped. A line longer than any line of a data file can be, or more bytes
// than a data file can hold, ends the reading with a problem.
class LineReader
{
public:
    enum class Problem { None, LineTooLong, TooLarge, ReadFailed };

    // `maxBytes`: how much it reads at most before it gives up (TooLarge); 0 for no limit.
    LineReader(QIODevice &device, qint64 maxBytes)
        : m_device(device)
        , m_maxBytes(maxBytes)
    {
        fill();
        if (m_buffer.startsWith("\xEF\xBB\xBF"))
            m_pos = 3;
    }

    Problem problem() const { return m_problem; }

    bool atEnd() { return m_problem != Problem::None || (m_pos >= m_buffer.size() && !fill()); }

    // The next line, valid until the next readLine (atEnd() and the fills it makes leave it
    // alone: the line is a copy of its own, never a view into the chunk buffer, which a fill
    // moves); false when there is none (or a problem).
    bool readLine(QByteArrayView &line)
    {
        for (;;) {
            const char *begin = m_buffer.constData() + m_pos;
            const char *end = m_buffer.constData() + m_buffer.size();
            // The line ends at the first CR or LF; no further than one byte past the longest
            // line is looked at, so a file without line ends costs no more than one with them.
            const char *window
                = end - begin > DataFileLoader::MaxLineLength ? begin + DataFileLoader::MaxLineLength + 1 : end;
            const char *stop = static_cast<const char *>(std::memchr(begin, '\r', size_t(window - begin)));
            const char *lf
                = static_cast<const char *>(std::memchr(begin, '\n', size_t((stop ? stop : window) - begin)));
            stop = lf ? lf : stop ? stop : window;
            if (stop - begin > DataFileLoader::MaxLineLength) {
                m_problem = Problem::LineTooLong;
                return false;
            }
            // A line end, unless it is a CR at the end of what is read so far, whose LF may
            // come with the next chunk.
            const bool ended = stop < end && (*stop == '\n' || stop + 1 < end || m_atEof);
            if (ended || (stop == end && m_atEof)) {
                if (begin == end)
                    return false;
                m_line.resize(stop - begin);
                std::memcpy(m_line.data(), begin, size_t(stop - begin));
                line = QByteArrayView(m_line);
                if (stop < end && *stop == '\r')
                    ++stop;
                if (stop < end && *stop == '\n')
                    ++stop;
                m_pos = stop - m_buffer.constData();
                return true;
            }
            if (!fill() && m_problem != Problem::None)
                return false;
        }
    }

private:
    static constexpr qsizetype ChunkSize = 64 * 1024;

    // Reads another chunk after what is left; false at the end of the device or on a problem.
    bool fill()
    {
        if (m_atEof || m_problem != Problem::None)
            return false;
        if (m_pos > 0) {
            m_buffer.remove(0, m_pos);
            m_pos = 0;
        }
        if (m_maxBytes > 0 && m_total >= m_maxBytes) {
            m_problem = Problem::TooLarge;
            return false;
        }
        const qsizetype kept = m_buffer.size();
        m_buffer.resize(kept + ChunkSize);
        const qint64 read = m_device.read(m_buffer.data() + kept, ChunkSize);
        m_buffer.resize(kept + qMax<qint64>(read, 0));
        if (read < 0) {
            m_problem = Problem::ReadFailed;
            return false;
        }
        m_total += read;
        if (read == 0) {
            m_atEof = true;
            return false;
        }
        return true;
    }

    QIODevice &m_device;
    const qint64 m_maxBytes;
    QByteArray m_buffer;
    QByteArray m_line; // the line readLine gave last
    qsizetype m_pos = 0;
    qint64 m_total = 0;
    bool m_atEof = false;
    Problem m_problem = Problem::None;
};

QString problemText(LineReader::Problem problem)
{
    switch (problem) {
    case LineReader::Problem::LineTooLong:
        return QStringLiteral("a line is longer than any line of a data file");
    case LineReader::Problem::TooLarge:
        return QStringLiteral("the file is larger than any data file");
    case LineReader::Problem::ReadFailed:
        return QStringLiteral("the file could not be read");
    case LineReader::Problem::None:
        break;
    }
    return {};
}

bool startsWithDigit(QByteArrayView line)
{
    return !line.isEmpty() && line.front() >= '0' && line.front() <= '9';
}

size_t keyHash(QStringView readNum, QStringView date, QStringView probeId)
{
    return qHashMulti(0, readNum, date, probeId);
}

// Where a key's search in the index starts: by the hash's high bits, which its slot keeps, so
// that the index grows without working out the hash of every row again.
size_t homeSlot(size_t hash)
{
    return size_t(quint32(hash >> 32));
}

// Room for this many rows in an index of the given number of slots: at most half of them
// are taken, so that a search meets few others.
qsizetype slotsFor(qsizetype rows)
{
    qsizetype count = 16;
    while (count < 2 * rows)
        count *= 2;
    return count;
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

class DataFileProblemCategory final : public std::error_category
{
public:
    const char *name() const noexcept override { return "zerith-datafile"; }
    std::string message(int) const override { return "it is not a corrosion data file"; }
};

} // namespace

std::error_code make_error_code(DataFileProblem problem)
{
    static const DataFileProblemCategory category;
    return {int(problem), category};
}

bool DataFileLoader::isEModel(const QString &instrumentType)
{
    return isEModelInstrument(instrumentType);
}

bool DataFileLoader::fail(const QString &reason)
{
    m_failure = failureOf(DataFileProblem::NotADataFile, {}, reason);
    return false;
}

bool DataFileLoader::fail(std::error_code cause)
{
    m_failure = failureOf(cause);
    return false;
}

bool DataFileLoader::fail(Failure failure)
{
    m_failure = std::move(failure);
    return false;
}

void DataFileLoader::setRowReceiver(RowReceiver receiver, int batchRows)
{
    m_rowReceiver = std::move(receiver);
    m_batchRows = qMax(1, batchRows);
    if (m_rowReceiver)
        m_keepsRecordDetails = true;
}

bool DataFileLoader::handOnRows()
{
    if (m_contents.rows.isEmpty())
        return true;
    RowBatch batch {std::move(m_contents.rows), std::move(m_contents.readingTimes)};
    m_contents.rows.clear();
    m_contents.readingTimes.clear();
    const Result<void> taken = m_rowReceiver(batch);
    // The batch's storage is used again for the next one.
    m_contents.rows = std::move(batch.rows);
    m_contents.rows.clear();
    m_contents.readingTimes = std::move(batch.readingTimes);
    m_contents.readingTimes.clear();
    return taken ? true : fail(taken.failure());
}

Result<void> DataFileLoader::outcome(bool loaded, const QString &path) const
{
    if (loaded)
        return {};
    Failure failure = m_failure;
    failure.subject = path;
    return failure;
}

bool DataFileLoader::findData(int RowPos, const QString &ReadNum, const QString &TestDate, const QString &ProbeID) const
{
    indexRows(int(m_contents.rows.size()));
    const int first = firstRowOf(ReadNum, TestDate, ProbeID);
    return first >= 0 && first < RowPos;
}

int DataFileLoader::firstRowOf(QStringView readNum, QStringView date, QStringView probeId) const
{
    return firstRowOf(keyHash(readNum, date, probeId), readNum, date, probeId);
}

int DataFileLoader::firstRowOf(size_t hash, QStringView readNum, QStringView date, QStringView probeId) const
{
    if (m_firstRowOf.empty())
        return -1;
    const size_t mask = m_firstRowOf.size() - 1;
    for (size_t slot = homeSlot(hash) & mask;; slot = (slot + 1) & mask) {
        const IndexSlot &at = m_firstRowOf[slot];
        if (at.row < 0)
            return -1;
        if (at.hash != quint32(hash >> 32))
            continue;
        const ReadingRow &stored = m_contents.rows[at.row];
        if (stored[0] == readNum && stored[2] == date && stored[3] == probeId)
            return at.row;
    }
}

void DataFileLoader::reserveIndex(qsizetype keys) const
{
    if (2 * keys <= qsizetype(m_firstRowOf.size()))
        return;
    // The room needed, the rows indexed so far put in their new places.
    std::vector<IndexSlot> old(size_t(slotsFor(keys)), IndexSlot());
    old.swap(m_firstRowOf);
    const size_t mask = m_firstRowOf.size() - 1;
    for (const IndexSlot &moved : old) {
        if (moved.row < 0)
            continue;
        size_t slot = moved.hash & mask;
        while (m_firstRowOf[slot].row >= 0)
            slot = (slot + 1) & mask;
        m_firstRowOf[slot] = moved;
    }
}

void DataFileLoader::indexRow(size_t hash, int row) const
{
    reserveIndex(qMax(m_indexed + 1, 2 * m_indexed));
    const size_t mask = m_firstRowOf.size() - 1;
    size_t slot = homeSlot(hash) & mask;
    while (m_firstRowOf[slot].row >= 0)
        slot = (slot + 1) & mask;
    m_firstRowOf[slot] = {quint32(hash >> 32), row};
    ++m_indexed;
    m_indexedRows = row + 1;
}

void DataFileLoader::indexRows(int rows) const
{
    if (rows <= m_indexedRows)
        return;
    reserveIndex(m_indexed + rows - m_indexedRows);
    for (int row = m_indexedRows; row < rows; ++row) {
        const ReadingRow &r = m_contents.rows[row];
        const size_t hash = keyHash(r[0], r[2], r[3]);
        if (firstRowOf(hash, r[0], r[2], r[3]) < 0)
            indexRow(hash, row);
    }
    m_indexedRows = rows;
}

QVector<ReadingRow> DataFileLoader::takeRows()
{
    QVector<ReadingRow> rows = std::move(m_contents.rows);
    m_contents.rows = {};
    forgetIndex();
    return rows;
}

void DataFileLoader::forgetIndex()
{
    m_firstRowOf.clear();
    m_indexed = 0;
    m_indexedRows = 0;
}

void DataFileLoader::reset()
{
    m_contents = {};
    forgetIndex();
    m_failure = {};
}

Result<void> DataFileLoader::load(const QString &path, const Observer &observer)
{
    reset();
    return outcome(loadPath(path, observer), path);
}

bool DataFileLoader::loadPath(const QString &path, const Observer &observer)
{
    if (path.isEmpty())
        return fail(files::FileProblem::NoFileName);
    const durable::OpenedFile opened = durable::openForReading(path, m_readsStreams);
    if (opened.error)
        return fail(opened.error);
    QFile file;
    file.open(opened.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    if (!opened.stream)
        return loadGuarded(file, observer);
    // A fifo or a pipe gives its bytes once, and the load reads them twice: they are kept, as
    // far as a data file can reach, and read from memory.
    QByteArray bytes;
    try {
        constexpr qint64 ChunkSize = 64 * 1024;
        for (;;) {
            if (bytes.size() > MaxFileBytes)
                return fail(problemText(LineReader::Problem::TooLarge));
            const qsizetype kept = bytes.size();
            bytes.resize(kept + ChunkSize);
            std::error_code error;
            const qint64 read = durable::readStream(opened.fd, bytes.data() + kept, ChunkSize, kept == 0,
                                                    durable::StreamFirstByteWait, error);
            bytes.resize(kept + qMax<qint64>(read, 0));
            if (read < 0)
                return fail(error);
            if (read == 0)
                break;
        }
    } catch (const std::bad_alloc &) {
        return fail(std::make_error_code(std::errc::not_enough_memory));
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return loadGuarded(buffer, observer);
}

Result<void> DataFileLoader::loadBytes(const QByteArray &bytes, const Observer &observer)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return loadDevice(buffer, observer);
}

Result<void> DataFileLoader::loadDevice(QIODevice &device, const Observer &observer)
{
    reset();
    return outcome(loadGuarded(device, observer), {});
}

bool DataFileLoader::loadGuarded(QIODevice &device, const Observer &observer)
{
    try {
        return loadFrom(device, observer);
    } catch (const std::bad_alloc &) {
        // What was read so far is given up; the caller reports the file as unreadable.
        reset();
        return fail(std::make_error_code(std::errc::not_enough_memory));
    }
}

// The second pass over a data file: block by block, each block's header and then its reading
// lines, as they come. A reading line is taken apart as it was read (a byte a character, a
// comma a comma), and only its fields become text; other lines become text where they are
// read as such.
class DataFileLoader::BlockReader
{
public:
    BlockReader(DataFileLoader &loader, QIODevice &device, const Observer &observer)
        : m_loader(loader)
        , m_contents(loader.m_contents)
        , m_reader(device, loader.m_rowReceiver ? 0 : MaxFileBytes)
        , m_observer(observer)
    {
    }

    // Reads every block; false with the reason recorded when the file is no valid data file.
    bool readBlocks()
    {
        while (!m_reader.atEnd()) {
            if (!nextLine())
                break;
            if (m_line.startsWith(m_blockStart)) {
                if (m_reader.atEnd())
                    break;
                if (!readBlockHeader())
                    return false;
            }
            if (!skipToReadingLine())
                break;
            if (!takeReadingLine())
                return false;
        }
        if (m_reader.problem() != LineReader::Problem::None)
            return m_loader.fail(problemText(m_reader.problem()));
        if (m_contents.probeIds.isEmpty())
            return m_loader.fail(QStringLiteral("no readings"));
        return !m_loader.m_rowReceiver || m_loader.handOnRows();
    }

private:
    // The next line, counted for the progress; false at the end or on a problem (then the
    // line is empty).
    bool readCounted(QByteArrayView &into)
    {
        if (!m_reader.readLine(into)) {
            into = QByteArrayView();
            return false;
        }
        m_progress += into.size();
        if (m_observer.progress)
            m_observer.progress(m_progress);
        return true;
    }

    bool readCountedText(QString &into)
    {
        if (!readCounted(m_line))
            return false;
        fromWindows1252(m_line, into);
        return true;
    }

    // The line a block's start or a reading is looked for in: the next line, or after a blank
    // line the one that follows it (that one is not counted for the progress). False at the
    // end of the file or on a problem.
    bool nextLine()
    {
        if (!readCounted(m_line))
            return false;
        if (m_line.isEmpty()) {
            if (m_reader.atEnd())
                return false;
            if (!m_reader.readLine(m_line))
                return false;
        }
        return true;
    }

    // A "label: value" header line: its value, or a failure when the line is missing or has
    // no ":".
    bool readLabelLine(QString &value, const QString &what)
    {
        if (!readCountedText(m_header))
            return m_loader.fail(CutShort);
        const std::optional<QString> found = labelValue(m_header);
        if (!found)
            return m_loader.fail(QStringLiteral("the %1 line has no \":\"").arg(what));
        value = *found;
        return true;
    }

    // The header after a block's start line: the instrument, a line passed over, the probe
    // type, the probe life for E models and the probe ID.
    bool readBlockHeader()
    {
        DataFileContents &c = m_contents;
        if (!readCountedText(m_header))
            return m_loader.fail(CutShort);
        const qsizetype blank = m_header.indexOf(QLatin1Char(' '));
        if (blank < 0)
            return m_loader.fail(QStringLiteral("the instrument line has no blank"));
        c.instrumentType = m_header.left(blank);
        if (!readCounted(m_line))
            return m_loader.fail(CutShort);
        if (!readLabelLine(c.probeType, QStringLiteral("probe type")))
            return false;
        c.probeLife.clear();
        if (isEModel(c.instrumentType)) {
            m_extraField = true;
            if (!readLabelLine(c.probeLife, QStringLiteral("probe life")))
                return false;
        }
        if (!readLabelLine(c.probeId, QStringLiteral("probe ID")))
            return false;
        m_probeListed = false;
        c.probeHeaders.insert(c.probeId, {c.instrumentType, c.probeLife});
        if (m_observer.header)
            m_observer.header(c.instrumentType, c.probeType);
        return true;
    }

    // Passes over column headings and anything else that does not start with a digit; false
    // when the file ends first (blank lines at the very end, as a saved capture adds one to the
    // instrument's own, end it like its end does).
    bool skipToReadingLine()
    {
        while (!startsWithDigit(m_line)) {
            if (m_reader.atEnd())
                break;
            const bool read = readCounted(m_line);
            if (m_readingsStarted)
                m_firstBlock = false;
            if (!read)
                break;
        }
        return !(m_reader.atEnd() && fromWindows1252(m_line).trimmed().isEmpty());
    }

    // The reading line: number, [ignored field,] value, date, and a comma after the date.
    // Stored unless a later block repeats a stored reading; false when it has too few fields
    // or the file holds more readings than a data file can.
    bool takeReadingLine()
    {
        DataFileContents &c = m_contents;
        const qsizetype fieldsBeforeValue = m_extraField ? 2 : 1;
        qsizetype commas[4] = {-1, -1, -1, -1};
        const qsizetype needed = fieldsBeforeValue + 2;
        qsizetype from = 0;
        for (qsizetype i = 0; i < needed; ++i) {
            const void *comma = std::memchr(m_line.data() + from, ',', size_t(m_line.size() - from));
            if (!comma)
                return m_loader.fail(QStringLiteral("a reading line has too few fields"));
            commas[i] = static_cast<const char *>(comma) - m_line.data();
            from = commas[i] + 1;
        }
        QString readNum = fromWindows1252(m_line.first(commas[0]));
        const qsizetype valueStart = commas[fieldsBeforeValue - 1] + 1;
        QString value = fromWindows1252(m_line.sliced(valueStart, commas[fieldsBeforeValue] - valueStart));
        const qsizetype dateStart = commas[fieldsBeforeValue] + 1;
        QString date = fromWindows1252(m_line.sliced(dateStart, commas[fieldsBeforeValue + 1] - dateStart));
        m_readingsStarted = true;

        // findData, with the key's hash worked out once for the search and the index. The
        // first block is stored whole: its rows are indexed only once a later block comes.
        // Rows handed on as they are read are not kept to be compared with.
        const bool handedOn = bool(m_loader.m_rowReceiver);
        const int n = int(c.rows.size());
        size_t hash = 0;
        if (!m_firstBlock && !handedOn) {
            m_loader.indexRows(n);
            hash = keyHash(readNum, date, c.probeId);
            if (m_loader.firstRowOf(hash, readNum, date, c.probeId) >= 0)
                return true;
        }
        listProbe();
        if (n >= Capacity && !handedOn)
            return m_loader.fail(QStringLiteral("more than 10,000 readings"));
        c.rows.append({std::move(readNum), std::move(value), std::move(date), c.probeId, c.probeType});
        if (m_loader.m_keepsRecordDetails)
            c.readingTimes << timeOfDay(commas[fieldsBeforeValue + 1] + 1);
        if (handedOn)
            return n + 1 < m_loader.m_batchRows || m_loader.handOnRows();
        if (!m_firstBlock)
            m_loader.indexRow(hash, n);
        return true;
    }

    // The block's probe among the probe IDs, in order of first appearance.
    void listProbe()
    {
        if (m_probeListed)
            return;
        m_probeListed = true;
        if (!m_listedProbes.contains(m_contents.probeId)) {
            m_listedProbes.insert(m_contents.probeId);
            m_contents.probeIds << m_contents.probeId;
        }
    }

    // The time of day of the reading line: the field from `timeStart` up to the next comma or
    // the line's end.
    QString timeOfDay(qsizetype timeStart) const
    {
        const void *comma = std::memchr(m_line.data() + timeStart, ',', size_t(m_line.size() - timeStart));
        const qsizetype timeEnd = comma ? static_cast<const char *>(comma) - m_line.data() : m_line.size();
        return fromWindows1252(m_line.sliced(timeStart, timeEnd - timeStart)).trimmed();
    }

    inline static const QString CutShort = QStringLiteral("the file ends inside a block header");

    DataFileLoader &m_loader;
    DataFileContents &m_contents;
    LineReader m_reader;
    const Observer &m_observer;
    const QByteArray m_blockStart = CompanyMarker.left(2).toLatin1();
    QByteArrayView m_line;
    QString m_header;
    qint64 m_progress = 0;
    QSet<QString> m_listedProbes;
    bool m_probeListed = false; // the block's probe ID among probeIds
    bool m_readingsStarted = false;
    bool m_firstBlock = true;
    bool m_extraField = false; // an E model's extra field before the value
};

bool DataFileLoader::findCompanyMarker(QIODevice &device)
{
    // The company marker must stand on a line of its own.
    bool markerFound = false;
    const QByteArray marker = CompanyMarker.toLatin1();
    LineReader reader(device, m_rowReceiver ? 0 : MaxFileBytes);
    QByteArrayView line;
    while (!markerFound && reader.readLine(line))
        markerFound = line == marker;
    if (reader.problem() != LineReader::Problem::None)
        return fail(problemText(reader.problem()));
    if (!markerFound)
        return fail(QStringLiteral("no company marker line"));
    return true;
}

bool DataFileLoader::loadFrom(QIODevice &device, const Observer &observer)
{
    const qint64 size = device.size();
    if (!findCompanyMarker(device))
        return false;
    if (!device.seek(0))
        return fail(QStringLiteral("the file could not be read again"));

    // A reading line takes at least a dozen bytes: room for the readings up front saves
    // growing the table and its index again and again.
    m_contents.rows.reserve(m_rowReceiver ? m_batchRows : qMin<qsizetype>(Capacity, size / 12 + 1));
    if (observer.started)
        observer.started(size);
    if (!BlockReader(*this, device, observer).readBlocks())
        return false;
    if (observer.progress)
        observer.progress(size);
    return true;
}

} // namespace zerith
