#pragma once

#include "datafile/ReadingRow.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

#include <array>

namespace zerith {

// The readings of one probe as the data table shows them and the chart reads them: row 0
// the headings, rows 1 to R one reading each, columns reading number, value, date, probe ID,
// probe type and STATUS ("Excluded" or empty). After every sort the included readings stand
// first, in reading-number order, in rows 1 to includedRows().
//
// As a table model it shows the data rows (model row r is grid row r + 1) with the headings
// as its column headers.
class ProbeDataSet final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { ReadingNumber, Value, Date, ProbeId, ProbeType, Status, ColumnCount };
    static inline const QString Excluded = QStringLiteral("Excluded");

    explicit ProbeDataSet(QObject *parent = nullptr);

    // The heading of the value column for the last block header of the file.
    static QString valueHeading(const QString &probeType, const QString &instrumentType);
    // The title the data table gives a probe's chart: its ID, type and (when the file gives
    // one) probe life, with 20 blanks either side.
    static QString chartTitle(const QString &probeId, const QString &probeType, const QString &probeLife);

    // Fills the data rows with the readings of `probeId`, in table order, all included.
    void fill(const QVector<ReadingRow> &table, int totalRows, const QString &probeId, const QString &valueHeading);
    // The same from a table that is not needed afterwards: its texts are moved, not shared.
    void fill(QVector<ReadingRow> &&table, int totalRows, const QString &probeId, const QString &valueHeading);

    int dataRows() const { return int(m_rows.size()); }
    // The text of a cell by grid row (0 = headings) and column; empty outside the grid.
    QString cell(int row, int column) const;
    // The text of a data cell without a copy, for passes over every row: `row` from 1 to
    // dataRows().
    const QString &dataCell(int row, Column column) const { return m_rows[row - 1][size_t(column)]; }
    QStringList headings() const;

    // Flips the STATUS of every data row from `fromRow` to `toRow` (either order; the heading
    // row is never touched), then sorts.
    void toggleExclusion(int fromRow, int toRow);
    // Included rows first, in reading-number order; sets includedRows().
    void sortIncludedFirst();
    // Excludes every included row of each reading number in turn, exactly as double-clicking
    // each such row from the top would (the table sorted after each one), in a single pass.
    void excludeReadings(const QStringList &readingNumbers);
    int includedRows() const { return m_includedRows; }
    // Charting needs at least two included readings.
    bool chartEnabled() const;

    // Table model.
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    using Row = std::array<QString, ColumnCount>;
    template <typename Table>
    void fillFrom(Table &table, int totalRows, const QString &probeId, const QString &valueHeading);
    std::array<QString, ColumnCount> m_headings;
    QVector<Row> m_rows;
    int m_includedRows = 0;
};

} // namespace zerith
