// Every reading of a data file loads exactly as written, wherever its line ends fall: files
// whose line ends (LF, CR LF, CR) and block headers sit on and around every power-of-two read
// boundary from 4 KiB to 128 KiB are read from disk and through a device that hands out one
// boundary's worth of bytes at a time, and every reading is compared with a plain reading of
// the whole text.

#include "datafile/DataFileLoader.h"
#include "support/ChunkedDevice.h"
#include "support/ChunkedLoads.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zerith;

namespace {

struct PlainReading
{
    QString number, value, date, probeId, time;
    bool operator==(const PlainReading &) const = default;
};

std::ostream &operator<<(std::ostream &out, const PlainReading &r)
{
    return out << '[' << r.number.toStdString() << '|' << r.value.toStdString() << '|' << r.date.toStdString() << '|'
               << r.probeId.toStdString() << '|' << r.time.toStdString() << ']';
}

// The readings of a file of this test's layout, read from its whole text at once: lines cut at
// CR LF, LF or CR; a "Probe ID: " line names the probe of the readings after it; after an E
// model's instrument line each reading has a field before its value.
QList<PlainReading> plainReadings(const QByteArray &bytes)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    QList<PlainReading> readings;
    QString probeId;
    bool extraField = false;
    for (const QString &line : QString::fromLatin1(bytes).split(lineEnd)) {
        if (line.startsWith(QLatin1String("Probe ID: ")))
            probeId = line.mid(10);
        else if (line.startsWith(QLatin1String("KT")))
            extraField = extraField || line.section(u' ', 0, 0).endsWith(u'E');
        else if (!line.isEmpty() && line.front().isDigit()) {
            const QStringList fields = line.split(u',');
            const int at = extraField ? 1 : 0;
            readings.append({fields[0], fields[at + 1], fields[at + 2], probeId,
                             fields.size() > at + 3 ? fields[at + 3].trimmed() : QString()});
        }
    }
    return readings;
}

QList<PlainReading> loadedReadings(const DataFileLoader &loader)
{
    QList<PlainReading> readings;
    const DataFileContents &contents = loader.contents();
    for (qsizetype i = 0; i < contents.rows.size(); ++i) {
        const ReadingRow &row = contents.rows[i];
        readings.append({row[0], row[1], row[2], row[3], contents.readingTimes.value(i)});
    }
    return readings;
}

// A data file of two blocks (an instrument without a probe life, then an E model with one)
// whose readings have values of 0 to 6 decimals, some with blanks after them, and times with
// and without seconds; one line is padded with trailing blanks so that its line end's first
// byte is at `lineEndAt`. With `headerAfter` that line is the first block's last, so that the
// second block's header follows the boundary at once.
QByteArray boundaryFile(const QByteArray &eol, qint64 lineEndAt, bool headerAfter, quint32 seed)
{
    QRandomGenerator random(seed);
    const auto header = [&](const char *instrument, const char *probeId, bool life) {
        QByteArray text = QByteArray("Veldrin Company") + eol + instrument + " Corrosion Data Logger" + eol
                          + "Memory Download" + eol + "Probe Type: ER" + eol;
        if (life)
            text += "Probe Life: 20" + eol;
        return text + "Probe ID: " + probeId + eol + "Reading#,Value,Date,Time" + eol;
    };
    int number = 0;
    const auto reading = [&](bool extraField) {
        ++number;
        const int decimals = int(random.bounded(7));
        QByteArray value
            = QByteArray::number(random.bounded(100000) / 100.0 * (random.bounded(5) == 0 ? -1 : 1), 'f', decimals);
        value += QByteArray(int(random.bounded(3)), ' ');
        QByteArray line = QByteArray::number(number) + ',';
        if (extraField)
            line += QByteArray::number(random.bounded(1000)) + ',';
        line += value + ',' + QByteArray::number(1 + number % 28) + '/' + QByteArray::number(1 + number % 12) + "/25,"
                + QByteArray::number(random.bounded(24)).rightJustified(2, '0') + ':'
                + QByteArray::number(random.bounded(60)).rightJustified(2, '0');
        if (random.bounded(2))
            line += ':' + QByteArray::number(random.bounded(60)).rightJustified(2, '0');
        return line;
    };
    // Lines are added until the next would end past the boundary; the last one is padded to
    // end exactly on it.
    QByteArray text = header("KT2200", "P-A", false);
    bool secondBlock = false;
    const auto startSecondBlock = [&]() {
        text += header("KT4400E", "P-B", true);
        secondBlock = true;
    };
    for (;;) {
        if (!headerAfter && !secondBlock && text.size() > lineEndAt / 2)
            startSecondBlock();
        const QByteArray line = reading(secondBlock);
        if (text.size() + line.size() + 60 > lineEndAt)
            break;
        text += line + eol;
    }
    const QByteArray line = reading(secondBlock);
    text += line + QByteArray(lineEndAt - text.size() - line.size(), ' ') + eol;
    if (headerAfter && !secondBlock)
        startSecondBlock();
    // On past the next 64 KiB boundary as well.
    while (text.size() < lineEndAt + 70000)
        text += reading(secondBlock) + eol;
    return text;
}

struct Case
{
    QByteArray eol;
    qint64 boundary;
    int shift; // where the line end's first byte is, from the boundary
    bool headerAfter;
};

std::string caseName(const Case &c)
{
    const char *eol = c.eol == "\r\n" ? "CRLF" : c.eol == "\n" ? "LF" : "CR";
    return std::string(eol) + " line end at " + std::to_string(c.boundary) + (c.shift >= 0 ? "+" : "")
           + std::to_string(c.shift) + (c.headerAfter ? ", block header after it" : "");
}

} // namespace

TEST(DataFileLineBoundaries, EveryReadingLoadsAsWrittenWhereverItsLineEnds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<Case> cases;
    for (const QByteArray &eol : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")})
        for (qint64 boundary = 4096; boundary <= 128 * 1024; boundary *= 2)
            for (const int shift : {-2, -1, 0, 1})
                for (const bool headerAfter : {false, true})
                    cases.push_back({eol, boundary, shift, headerAfter});
    quint32 seed = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(caseName(c));
        const QByteArray bytes = boundaryFile(c.eol, c.boundary + c.shift, c.headerAfter, seed++);
        ASSERT_EQ(bytes.mid(c.boundary + c.shift, c.eol.size()), c.eol);
        const QList<PlainReading> expected = plainReadings(bytes);
        ASSERT_GT(expected.size(), 100);

        const QString path = dir.filePath(QStringLiteral("boundary.txt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        DataFileLoader fromDisk;
        fromDisk.setKeepsRecordDetails(true);
        const Result<void> loaded = fromDisk.load(path);
        ASSERT_TRUE(loaded) << loaded.failure().detail.toStdString();
        ASSERT_EQ(loadedReadings(fromDisk), expected);

        DataFileLoader inChunks;
        inChunks.setKeepsRecordDetails(true);
        test::ChunkedDevice device(bytes, c.boundary);
        const Result<void> chunked = inChunks.loadDevice(device);
        ASSERT_TRUE(chunked) << chunked.failure().detail.toStdString();
        ASSERT_EQ(loadedReadings(inChunks), expected);
        EXPECT_EQ(inChunks.contents().probeIds, QStringList({QStringLiteral("P-A"), QStringLiteral("P-B")}));
    }
}

// Whatever the bytes, reading them a few bytes at a time gives what reading them at once does:
// the same readings, or the same refusal.
TEST(DataFileLineBoundaries, AnyChunkSizeGivesWhatTheWholeTextGives)
{
    const QByteArray eols[] = {"\r\n", "\n", "\r"};
    for (int chunk : {1, 2, 3, 5, 7, 64, 4095, 4096, 4097}) {
        for (const QByteArray &eol : eols) {
            SCOPED_TRACE(std::to_string(chunk) + " bytes a read, " + std::to_string(eol.size()) + "-byte line ends");
            // The block header itself on every offset, and a file cut inside a reading.
            const QByteArray bytes = boundaryFile(eol, 9000, true, quint32(chunk)).left(12000 + chunk);
            EXPECT_EQ(test::chunkedLoadDifference(bytes, chunk), std::nullopt);
        }
    }
}
