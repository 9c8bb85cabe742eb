/*
 * Holds one probe's readings as a flat six-column table model, filled from the file's reading rows
 * and reordered so that included readings come first. cell() counts rows from 1, with row 0
 * holding the headings, while the Qt model calls are 0-based and add one before calling it.
 * Exclusion marks live in the STATUS column, as either empty or the Excluded text. toggleExclusion
 * and excludeReadings change the marks and keep m_includedRows, the count of leading included
 * rows, in step. Views learn of changes through reset and layout signals.
 */
#include "datafile/ProbeDataSet.h"

#include "datafile/DataFileLoader.h"
#include "text/NumberText.h"

#include <QHash>

#include <algorithm>
#include <numeric>
#include <type_traits>
#include <vector>

namespace zerith {

ProbeDataSet::ProbeDataSet(QObject *parent)
    : QAbstractTableModel(parent)
{
    // The value column starts with the heading for empty types, and fill replaces it for each
    // probe.
    m_headings = {QStringLiteral("READING #"), valueHeading({}, {}),         QStringLiteral("DATE (dd/mm/yy)"),
                  QStringLiteral("PROBE ID"),  QStringLiteral("PROBE TYPE"), QStringLiteral("STATUS")};
}

QString ProbeDataSet::chartTitle(const QString &probeId, const QString &probeType, const QString &probeLife)
{
    // Twenty spaces pad each side. The probe-life part with its mils unit is added only when a
    // life is given, so "A1", "Galvanic" and an empty life give the padded "Probe ID: A1    Probe
    // Type: Galvanic".
    const QString blanks(20, QLatin1Char(' '));
    QString title = blanks + QStringLiteral("Probe ID: ") + probeId + QStringLiteral("    Probe Type: ") + probeType;
    if (!probeLife.isEmpty())
        title += QStringLiteral("    Probe Life: ") + probeLife + QStringLiteral(" mils");
    return title + blanks;
}

QString ProbeDataSet::valueHeading(const QString &probeType, const QString &instrumentType)
{
    // The probe type decides first. Other types fall to the instrument: one for which isEModel
    // holds gives metal loss, and any other gives a corrosion rate.
    if (probeType == QLatin1String("Galvanic"))
        return QStringLiteral("CURRENT (uA)");
    if (probeType == QLatin1String("Potential"))
        return QStringLiteral("POTENTIAL (mV)");
    if (DataFileLoader::isEModel(instrumentType))
        return QStringLiteral("METAL LOSS (mils)");
    return QStringLiteral("CORR RATE (mpy)");
}

template <typename Table>
void ProbeDataSet::fillFrom(Table &table, int totalRows, const QString &probeId, const QString &heading)
{
    // A full reset is used rather than row signals, since every row and one heading may change.
    beginResetModel();
    m_headings[Value] = heading;
    m_rows.clear();
    // Only the first totalRows rows are looked at, never past the table's end, and a negative
    // count reads none.
    const int rows = qMin(totalRows, int(table.size()));
    // Room for every row of the file (a few hundred kilobytes at most) rather than a pass to
    // count the probe's own first.
    m_rows.reserve(qMax(0, rows));
    for (int i = 0; i < rows; ++i) {
        auto &reading = table[i];
        // Column 3 is the PROBE ID, so rows of other probes are skipped.
        if (reading[3] != probeId)
            continue;
        // From a const table the cells are copied. From the table fill(&&) owns, the first three
        // are moved while ID and type are copied. Each new row starts included, with an empty
        // STATUS.
        if constexpr (std::is_const_v<Table>)
            m_rows.append({reading[0], reading[1], reading[2], reading[3], reading[4], QString()});
        else
            m_rows.append({std::move(reading[0]), std::move(reading[1]), std::move(reading[2]), reading[3], reading[4],
                           QString()});
    }
    // The count stays at zero until sortIncludedFirst counts the included rows.
    m_includedRows = 0;
    endResetModel();
}

void ProbeDataSet::fill(const QVector<ReadingRow> &table, int totalRows, const QString &probeId, const QString &heading)
{
    fillFrom(table, totalRows, probeId, heading);
}

void ProbeDataSet::fill(QVector<ReadingRow> &&table, int totalRows, const QString &probeId, const QString &heading)
{
    // The table is moved into a local first, so the cells moved out belong to this function's
    // vector rather than the caller's.
    QVector<ReadingRow> taken = std::move(table);
    fillFrom(taken, totalRows, probeId, heading);
}

QString ProbeDataSet::cell(int row, int column) const
{
    // Out-of-range columns and rows give an empty string.
    if (column < 0 || column >= ColumnCount)
        return {};
    if (row == 0)
        return m_headings[size_t(column)];
    if (row < 1 || row > dataRows())
        return {};
    return m_rows[row - 1][size_t(column)];
}

QStringList ProbeDataSet::headings() const
{
    return QStringList(m_headings.begin(), m_headings.end());
}

void ProbeDataSet::toggleExclusion(int fromRow, int toRow)
{
    // The bounds are ordered and clamped to 1..dataRows, so (5, 2) with 3 rows toggles rows 2 and
    // 3.
    const int a = qMax(1, qMin(fromRow, toRow));
    const int b = qMin(dataRows(), qMax(fromRow, toRow));
    for (int r = a; r <= b; ++r) {
        QString &status = m_rows[r - 1][Status];
        // Any non-empty status toggles back to empty, that is, to included.
        status = status.isEmpty() ? Excluded : QString();
    }
    sortIncludedFirst();
}

void ProbeDataSet::sortIncludedFirst()
{
    emit layoutAboutToBeChanged();
    // Included rows (empty status) before excluded ones, as a text sort of the status puts
    // them; then the included rows by reading number, as numbers (9 before 10). Both sorts
    // are stable and order the row numbers, each reading number read once; the rows move
    // once at the end, and not at all when they stand in order already.
    const int count = dataRows();
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    const auto status = [this](int i) -> const QString & { return m_rows.at(i)[Status]; };
    const auto firstStatus = std::find_if(order.cbegin(), order.cend(), [&](int i) { return !status(i).isEmpty(); });
    // When every non-empty status is the same text, partitioning gives the order the text sort
    // would give, with less work.
    const bool oneStatus = firstStatus == order.cend() || std::all_of(firstStatus, order.cend(), [&](int i) {
                               return status(i).isEmpty() || status(i) == status(*firstStatus);
                           });
    if (oneStatus)
        std::stable_partition(order.begin(), order.end(), [&](int i) { return status(i).isEmpty(); });
    else
        std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return status(x) < status(y); });
    // n counts the leading included rows.
    int n = 0;
    while (n < count && status(order[size_t(n)]).isEmpty())
        ++n;
    // With no included row, the whole table is ordered by reading number, so excluded readings 10,
    // 9 and 2 become 2, 9, 10.
    const int sorted = n > 0 ? n : count;

    std::vector<std::pair<double, int>> byNumber(static_cast<size_t>(sorted));
    for (int k = 0; k < sorted; ++k) {
        const int i = order[size_t(k)];
        byNumber[size_t(k)] = {leadingNumber(m_rows.at(i)[ReadingNumber]), i};
    }
    const auto number
        = [](const std::pair<double, int> &x, const std::pair<double, int> &y) { return x.first < y.first; };
    // The check skips the sort when the numbers are already in order.
    if (!std::is_sorted(byNumber.cbegin(), byNumber.cend(), number))
        std::stable_sort(byNumber.begin(), byNumber.end(), number);
    for (int k = 0; k < sorted; ++k)
        order[size_t(k)] = byNumber[size_t(k)].second;

    bool moved = false;
    // Rows are moved only when some index is out of place.
    for (int k = 0; k < count && !moved; ++k)
        moved = order[size_t(k)] != k;
    if (moved) {
        QVector<Row> rows;
        rows.reserve(count);
        for (const int i : order)
            rows.append(std::move(m_rows[i]));
        m_rows = std::move(rows);
    }
    m_includedRows = n;
    emit layoutChanged();
}

void ProbeDataSet::excludeReadings(const QStringList &readingNumbers)
{
    // Each exclusion moves its row out of the included rows (which stay in order) to the
    // head of the excluded ones, where the sort after it puts a newly excluded row: so the
    // excluded rows end up in the reverse order of their exclusion.
    if (readingNumbers.isEmpty())
        return;
    // Only included rows can be excluded, and a reading number found in several rows maps to all
    // of them.
    QHash<QString, QList<int>> includedRowsOf;
    for (int i = 0; i < m_includedRows; ++i)
        includedRowsOf[m_rows[i][ReadingNumber]].append(i);
    QList<int> excludedInTurn;
    QVector<bool> excluded(m_rows.size(), false);
    for (const QString &number : readingNumbers) {
        const auto rows = includedRowsOf.constFind(number);
        if (rows == includedRowsOf.cend())
            continue;
        for (const int i : *rows) {
            excludedInTurn.append(i);
            excluded[i] = true;
        }
        // Erasing the entry makes a number repeated in the list count once.
        includedRowsOf.erase(rows);
    }
    if (excludedInTurn.isEmpty())
        return;

    emit layoutAboutToBeChanged();
    QVector<Row> rows;
    rows.reserve(m_rows.size());
    for (int i = 0; i < m_includedRows; ++i)
        if (!excluded[i])
            rows.append(m_rows[i]);
    const int included = int(rows.size());
    // Walking backwards puts the latest exclusion first: excluding 4 and then 7 gives excluded
    // rows 7, 4, then the rows excluded earlier.
    for (auto i = excludedInTurn.crbegin(); i != excludedInTurn.crend(); ++i) {
        rows.append(m_rows[*i]);
        rows.last()[Status] = Excluded;
    }
    // Rows excluded before this call follow, unchanged.
    rows.append(m_rows.mid(m_includedRows));
    m_rows = std::move(rows);
    m_includedRows = included;
    emit layoutChanged();
    // The last included row gone, the sort orders the whole table by reading number.
    if (included == 0)
        sortIncludedFirst();
}

bool ProbeDataSet::chartEnabled() const
{
    // Counts the rows whose status is exactly Excluded, so 5 readings with 3 excluded give 3 < 4,
    // which is true.
    const auto excluded
        = std::count_if(m_rows.cbegin(), m_rows.cend(), [](const Row &row) { return row[Status] == Excluded; });
    return excluded < dataRows() - 1;
}

int ProbeDataSet::rowCount(const QModelIndex &parent) const
{
    // The table is flat, so no index has children.
    return parent.isValid() ? 0 : dataRows();
}

int ProbeDataSet::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ProbeDataSet::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    // View row 0 is data row 1, so one is added.
    return cell(index.row() + 1, index.column());
}

QVariant ProbeDataSet::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return cell(0, section);
    // The vertical header shows row numbers from 1.
    return section + 1;
}

} // namespace zerith
