#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace zerith {

class InputBoxService;
class MessageBoxService;

// The composition of an alloy by weight, as the LPR worksheet builds it: rows of element,
// percentage, atomic weight, density and valence (texts, as the grid shows them), the running
// total, the entry state (closed once the total is exactly 100), and the results density,
// equivalent weight and LPR multiplier relative to iron. Messages and valence prompts go
// through the platform services; where the window should put the focus is left as a request.
class AlloyComposition final
{
public:
    // Multiplier reference: iron's atomic weight / valence / density (55.847 / 2 / 7.86).
    static constexpr double IronReference = 3.552608;

    enum Column { ElementColumn, PercentColumn, AtomicWeightColumn, DensityColumn, ValenceColumn, ColumnCount };
    using Row = std::array<QString, ColumnCount>;
    static QStringList headers();

    // Controls whose focus the worksheet moves.
    enum class Focus { Picker, Percent, Calculate, Description };

    AlloyComposition(MessageBoxService &messages, InputBoxService &inputs);

    // The element picker: an entry chosen from the list, or text typed into it.
    void selectElement(int index);
    void setPickerText(const QString &text);
    const QString &pickerText() const { return m_pickerText; }
    int selectedElement() const { return m_selected; }
    // Leaving the picker resolves a typed symbol to its entry, or empties the text.
    void pickerLostFocus();

    QString percentText;
    QString description;
    QString density;
    QString equivalentWeight;
    QString multiplier;
    // The equivalent weight by ASTM G102's formula, 1 / sum(f * n / W) over the elements (f the
    // mass fraction, n the valence, W the atomic weight), shown beside the worksheet's own
    // weight-fraction mean of W / n. Only shown: the multiplier, the database and the reports
    // use the worksheet's value. Empty when no element has a valence.
    QString astmEquivalentWeight;

    // Commands.
    void add();
    void addBalance();
    // `currentRow` and `selectionEndRow` are grid rows (1 = the first composition row).
    void remove(int currentRow, int selectionEndRow);
    void clearEntries();
    void calculate();

    void initParameters();
    void initGrid();
    void doOtherCalculations();

    // State.
    const QList<Row> &rows() const { return m_rows; }
    qint16 elementCount() const { return qint16(m_rows.size()); }
    float totalPercent() const { return m_totalPercent; }
    double alloyMultiplier() const { return m_multiplier; }
    bool entryEnabled() const { return m_entryEnabled; }
    // The grid row made current after Add and Remove (the empty row after the composition).
    int currentRow() const { return m_currentRow; }
    std::optional<Focus> takeFocusRequest() { return std::exchange(m_focus, std::nullopt); }
    bool selectPercentText() const { return m_selectPercent; }

private:
    void refuse(const QString &message, const QString &title, bool critical, bool selectPercent);
    std::optional<QChar> askValence(int index);

    MessageBoxService &m_messages;
    InputBoxService &m_inputs;
    QString m_pickerText;
    int m_selected = -1;
    QList<Row> m_rows;
    float m_totalPercent = 0;
    float m_density = 0;
    float m_eqWeight = 0;
    double m_multiplier = 0;
    bool m_entryEnabled = true;
    int m_currentRow = 1;
    std::optional<Focus> m_focus;
    bool m_selectPercent = false;
};

} // namespace zerith
