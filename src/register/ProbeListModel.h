#pragma once

#include "register/ProbeRegister.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

// The register's probes as the register window's table shows them: one row a probe, the
// columns of the command line's list. Numeric columns sort by their numbers (a probe without
// the value last), the others by their texts regardless of letter case, numbers in them by
// their value.
namespace zerith {

class ProbeListModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The value the proxy sorts by.
    static constexpr int SortRole = Qt::UserRole;

    using QAbstractTableModel::QAbstractTableModel;

    void setProbes(QList<ProbeSummary> probes);
    const QList<ProbeSummary> &probes() const { return m_probes; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<ProbeSummary> m_probes;
};

// The probes a filter leaves: those with the typed text anywhere in their probe ID, type,
// location or severity (letter case aside).
class ProbeFilterModel final : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setFilterText(const QString &text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    QString m_filterText;
};

} // namespace zerith
