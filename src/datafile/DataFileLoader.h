#pragma once

#include "base/Result.h"
#include "datafile/ReadingRow.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <system_error>
#include <vector>

class QIODevice;

namespace zerith {

// Why a file that was read is no corrosion data file (what is wrong is the Failure's detail).
enum class DataFileProblem {
    NotADataFile = 1,
};
std::error_code make_error_code(DataFileProblem problem);

// What one load of a corrosion data file produced.
struct DataFileContents
{
    QVector<ReadingRow> rows; // the stored readings, in file order
    QStringList probeIds; // in order of first appearance
    // Values of the last block header read.
    QString instrumentType;
    QString probeType;
    QString probeLife; // empty for instruments without a probe life line
    QString probeId;

    // Kept only when the loader is asked to (setKeepsRecordDetails): each stored reading's
    // time of day as the file gives it after the date ("08:00"; empty when there is none),
    // in the order of `rows`.
    QStringList readingTimes;
    // Each probe's instrument and probe life as its last block header gave them.
    struct ProbeHeader
    {
        QString instrument;
        QString probeLife;
    };
    QHash<QString, ProbeHeader> probeHeaders;
};

// Reads a corrosion data file: a company marker line somewhere, then blocks of a header
// (instrument, a skipped line, probe type, probe life for E models, probe ID) and reading
// lines. Readings of a later block that repeat a stored one (same reading number, date and
// probe ID) are dropped; repeats inside the first block are all kept. The file is read
// twice, as a stream: once for the marker, once block by block. A byte-order mark at its
// start is skipped; blank lines at its end end it.
class DataFileLoader final
{
public:
    static inline const QString CompanyMarker = QStringLiteral("Veldrin Company");
    static constexpr int Capacity = 10000;
    // No line of a data file comes near this length, and no data file (even one whose blocks
    // repeat every reading many times) near this size: such input is refused at once rather
    // than read into memory.
    static constexpr qsizetype MaxLineLength = 4096;
    static constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;

    // Called as the second pass reads: characters read so far (line ends not counted), and
    // after each block header the instrument and probe type it named.
    struct Observer
    {
        std::function<void(qint64 maximum)> started;
        std::function<void(qint64 charactersRead)> progress;
        std::function<void(const QString &instrumentType, const QString &probeType)> header;
    };

    // Loads the file. It fails with the system's cause when the file cannot be read, and with
    // DataFileProblem::NotADataFile and what is wrong as the detail ("no company marker line")
    // when it is no valid data file. On failure contents() holds what was read up to it.
    Result<void> load(const QString &path, const Observer &observer = {});
    // The same over bytes already in memory, and over an open device that can seek.
    Result<void> loadBytes(const QByteArray &bytes, const Observer &observer = {});
    Result<void> loadDevice(QIODevice &device, const Observer &observer = {});

    const DataFileContents &contents() const { return m_contents; }
    // The stored readings, taken out of the loader (whose rows are then empty) by a caller
    // that needs them once.
    QVector<ReadingRow> takeRows();

    // Whether a fifo or a pipe is read as a data file (by the command line, which may be given
    // one); otherwise only regular files are. The first byte is waited for a few seconds.
    void setReadsStreams(bool reads) { m_readsStreams = reads; }
    // Whether the times of the readings and each probe's header are kept (for a register,
    // which knows a reading by its date and time); the windows do without them.
    void setKeepsRecordDetails(bool keeps) { m_keepsRecordDetails = keeps; }

    // Readings handed on as they are read, a batch at a time, instead of kept: for a reader
    // that stores them elsewhere (the register), in memory bounded whatever the file's length.
    // The file may then be of any size and hold any number of readings (the data table's limit
    // is the window's); a later block's repeats are handed on too, as there are no kept rows to
    // compare them with (the receiver knows readings by its own key). The times of the readings
    // and each probe's header are kept. A failure the receiver gives ends the load with it.
    struct RowBatch
    {
        QVector<ReadingRow> rows;
        QStringList readingTimes; // each row's time of day as the file gives it
    };
    using RowReceiver = std::function<Result<void>(const RowBatch &batch)>;
    void setRowReceiver(RowReceiver receiver, int batchRows = 4096);

    // True when one of the first RowPos stored rows has this reading number, date and probe
    // ID (exact comparison). Backed by an index, so each test costs the same whatever the
    // number of rows.
    bool findData(int RowPos, const QString &ReadNum, const QString &TestDate, const QString &ProbeID) const;

    static bool isEModel(const QString &instrumentType);

private:
    // Forgets the last load: its contents, its index and why it failed.
    void reset();
    // Forgets the index of the stored rows (when they are gone, or about to be read anew).
    void forgetIndex();
    bool loadPath(const QString &path, const Observer &observer);
    bool loadGuarded(QIODevice &device, const Observer &observer);
    bool loadFrom(QIODevice &device, const Observer &observer);
    // The first pass: whether the company marker stands on a line of its own.
    bool findCompanyMarker(QIODevice &device);
    class BlockReader;
    // Records why the load failed (what is wrong with the data, or the system's cause); false.
    bool fail(const QString &reason);
    bool fail(std::error_code cause);
    bool fail(Failure failure);
    // Hands the rows read so far to the row receiver; false when it failed.
    bool handOnRows();
    // The outcome of a load that ended with `loaded`, for the file at `path`.
    Result<void> outcome(bool loaded, const QString &path) const;
    // The first stored row with these fields, or -1; the second form with the hash of the
    // three worked out already.
    int firstRowOf(QStringView readNum, QStringView date, QStringView probeId) const;
    int firstRowOf(size_t hash, QStringView readNum, QStringView date, QStringView probeId) const;
    // Room in the index for this many keys.
    void reserveIndex(qsizetype keys) const;
    // Indexes stored row `row` as the first with its fields, all rows before it indexed.
    void indexRow(size_t hash, int row) const;
    // Brings the index up to the first `rows` stored rows.
    void indexRows(int rows) const;

    DataFileContents m_contents;
    Failure m_failure;
    bool m_readsStreams = false;
    bool m_keepsRecordDetails = false;
    RowReceiver m_rowReceiver;
    int m_batchRows = 0;
    // First stored row of each (reading number, date, probe ID): slots by the high bits of
    // the hash of the three (the next free slot on from there when it is taken), which the
    // slot keeps, so that most other keys are passed over without reading their row and the
    // index grows without reading them either; never more than half of them taken. Built as far as it is needed: a file
    // of one block needs none.
    struct IndexSlot
    {
        quint32 hash = 0;
        int row = -1; // -1: free
    };
    mutable std::vector<IndexSlot> m_firstRowOf;
    mutable qsizetype m_indexed = 0; // keys in the index
    mutable int m_indexedRows = 0; // stored rows looked at for it
};

} // namespace zerith

template <> struct std::is_error_code_enum<zerith::DataFileProblem> : std::true_type
{
};
