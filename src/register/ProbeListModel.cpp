/*
 * Serves the register's probe summaries to the register window's table, and filters and sorts them
 * through a proxy. ProbeListModel holds a list that setProbes replaces whole, and takes each
 * cell's text, number, alignment and tooltip from the ProbeColumns helpers. ProbeFilterModel
 * filters on the source's display text in four columns. It sorts on the SortRole value: numbers
 * numerically, unknown numbers last, and texts through a numeric, case-insensitive collator.
 */
#include "register/ProbeListModel.h"

#include "register/ProbeColumns.h"

#include <QCollator>
#include <QLocale>

namespace zerith {

void ProbeListModel::setProbes(QList<ProbeSummary> probes)
{
    // The reset around the swap makes attached views and the proxy drop every row and index they
    // held, and read the new list from the start.
    beginResetModel();
    m_probes = std::move(probes);
    endResetModel();
}

int ProbeListModel::rowCount(const QModelIndex &parent) const
{
    // Only the invalid root has rows, so each row has no children and the view shows a flat table.
    return parent.isValid() ? 0 : int(m_probes.size());
}

int ProbeListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(ProbeColumn::Count);
}

QVariant ProbeListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_probes.size())
        return {};
    const ProbeSummary &probe = m_probes[index.row()];
    const auto column = ProbeColumn(index.column());
    switch (role) {
    case Qt::DisplayRole:
        // The filter matches against this trimmed text, because index.data() asks for the display
        // role.
        return probeColumnText(probe, column).trimmed();
    case SortRole:
        // A known number goes back as a double so that lessThan compares values: 12.5 sorts before
        // 100, not after it as text would.
        if (const std::optional<double> number = probeColumnNumber(probe, column))
            return *number;
        if (column == ProbeColumn::Readings || column == ProbeColumn::DaysSinceLast || column == ProbeColumn::RateMpy
            || column == ProbeColumn::RateMmPerYear || column == ProbeColumn::LifeUsed)
            return {}; // a number the register does not know
        // The remaining columns sort by their untrimmed text.
        return probeColumnText(probe, column);
    case Qt::TextAlignmentRole:
        // Alignment follows whether this cell has a number, so a numeric column whose value is
        // unknown aligns left.
        return probeColumnNumber(probe, column) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ToolTipRole:
        if (column == ProbeColumn::Location && !probe.notes.isEmpty())
            return probe.notes;
        return {};
    default:
        return {};
    }
}

QVariant ProbeListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < int(ProbeColumn::Count))
        return probeColumnHeading(ProbeColumn(section));
    return QAbstractTableModel::headerData(section, orientation, role);
}

void ProbeFilterModel::setFilterText(const QString &text)
{
    // The trimmed text is compared first, so typing "P1 " after "P1" does not re-run the filter.
    const QString wanted = text.trimmed();
    if (wanted == m_filterText)
        return;
    m_filterText = wanted;
    // This re-runs filterAcceptsRow for every source row against the new text.
    invalidateFilter();
}

bool ProbeFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QString &wanted = m_filterText;
    if (wanted.isEmpty())
        return true;
    for (const ProbeColumn column :
         {ProbeColumn::ProbeId, ProbeColumn::Type, ProbeColumn::Location, ProbeColumn::Severity}) {
        const QModelIndex index = sourceModel()->index(sourceRow, int(column), sourceParent);
        // This is a case-insensitive substring test, so "ab" keeps a probe located at "Cab-3".
        if (index.data().toString().contains(wanted, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool ProbeFilterModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const QVariant a = left.data(ProbeListModel::SortRole);
    const QVariant b = right.data(ProbeListModel::SortRole);
    // A value the register does not know sorts after every known one.
    if (!a.isValid() || !b.isValid())
        return a.isValid() && !b.isValid();
    // A double compared with a text is not handled here and falls through to the collator through
    // toString.
    if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double)
        return a.toDouble() < b.toDouble();
    // Texts in the order a person expects: letter case aside, numbers in them by their value
    // (P2 before P10).
    // (The C locale's collator compares code points only: a language's is asked for.)
    static const QCollator collator = [] {
        // The function-local static builds the collator once, on the first comparison, and every
        // proxy shares it.
        QCollator c(QLocale(QLocale::English, QLocale::UnitedStates));
        c.setNumericMode(true);
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(a.toString(), b.toString()) < 0;
}

} // namespace zerith
