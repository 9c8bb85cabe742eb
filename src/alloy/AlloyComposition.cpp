/*
 * Builds an alloy's composition row by row from a picked element, a typed percentage and a
 * valence, then derives its density, equivalent weight, ASTM equivalent weight and a multiplier.
 * Rows are kept as formatted texts, and the percentage and figures are read back from those texts
 * when a row is removed or the composition is calculated. A running float total guards the 100%
 * ceiling. Reaching exactly 100 closes entry and sends focus to Calculate, and a removal reopens
 * entry and clears the results. Refusals go through the message service, and valences are asked
 * for through the input service.
 */
#include "alloy/AlloyComposition.h"

#include "alloy/ElementTable.h"
#include "platform/InputBoxService.h"
#include "platform/MessageBoxService.h"
#include "text/NumberText.h"
#include "text/TypedText.h"

#include <cmath>

namespace zerith {

namespace {

const QString ErrorTitle = QStringLiteral("Error!");
const QString AttentionTitle = QStringLiteral("Attention!");

// Formats by pattern, then turns any comma into a point, so the stored row texts read back the
// same way in every locale.
QString number(double value, const char16_t *pattern)
{
    return commaToPoint(formatPattern(value, pattern));
}

} // namespace

QStringList AlloyComposition::headers()
{
    return {QStringLiteral("Element"), QStringLiteral("Percentage"), QStringLiteral("Atomic Wt"),
            QStringLiteral("Density"), QStringLiteral("Valence")};
}

AlloyComposition::AlloyComposition(MessageBoxService &messages, InputBoxService &inputs)
    : m_messages(messages)
    , m_inputs(inputs)
{
    initGrid();
}

// An index outside the table is ignored and leaves the current selection as it was.
void AlloyComposition::selectElement(int index)
{
    if (index < 0 || index >= ElementTable::elementCount)
        return;
    m_selected = index;
    m_pickerText = ElementTable::pickerText(index);
}

// Typed text drops the selection, so pickerLostFocus or add must resolve it by symbol.
void AlloyComposition::setPickerText(const QString &text)
{
    m_pickerText = text;
    m_selected = -1;
}

// A picked element is kept as it is; a typed symbol not in the table empties the picker.
void AlloyComposition::pickerLostFocus()
{
    if (m_selected >= 0)
        return;
    if (const std::optional<int> index = ElementTable::indexOfSymbol(m_pickerText))
        selectElement(*index);
    else
        m_pickerText.clear();
}

void AlloyComposition::initParameters()
{
    description.clear();
    density.clear();
    equivalentWeight.clear();
    astmEquivalentWeight.clear();
    multiplier.clear();
    m_density = 0;
    m_eqWeight = 0;
    m_multiplier = 0;
}

void AlloyComposition::initGrid()
{
    m_rows.clear();
    m_totalPercent = 0;
    m_currentRow = 1;
    initParameters();
}

void AlloyComposition::clearEntries()
{
    initGrid();
    m_entryEnabled = true;
    percentText.clear();
    m_pickerText.clear();
    m_selected = -1;
    m_focus = Focus::Picker;
}

void AlloyComposition::refuse(const QString &message, const QString &title, bool critical, bool selectPercent)
{
    m_messages.show(message, title, critical ? MessageIcon::Critical : MessageIcon::Information);
    if (selectPercent) {
        m_focus = Focus::Percent;
        m_selectPercent = true;
    }
}

// A valence text starting with '?' or '+' makes the user answer; any other first character is the
// valence itself. The loop repeats until the answer is valid, and an empty answer means Cancel and
// gives nullopt.
std::optional<QChar> AlloyComposition::askValence(int index)
{
    const QString valence = ElementTable::valenceText(index);
    const QChar code = valence.at(0);
    QString prompt;
    QString title;
    if (code == QLatin1Char('?')) {
        prompt = QStringLiteral("This element has an unkown valence. Please enter\r\n"
                                "the valence value, or click 'Cancel' to discard this element.");
        title = QStringLiteral("Enter Valence");
    } else if (code == QLatin1Char('+')) {
        prompt = QStringLiteral("This element has multiple valences:  ") + valence.mid(1, 16)
                 + QStringLiteral(
                     "\r\nPlease enter the one you wish to use, or\r\nclick 'Cancel' to discard this element.");
        title = QStringLiteral("Select Valence");
    } else {
        return code;
    }
    for (;;) {
        const QString answer = m_inputs.ask(prompt, title, QString());
        if (answer.isEmpty())
            return std::nullopt;
        const std::optional<double> value = numericValue(answer);
        if (!value) {
            m_messages.show(QStringLiteral("Invalid Entry!  Valence must be a numeric value."), ErrorTitle,
                            MessageIcon::Information);
            continue;
        }
        // The valence is the first character of the answer, so it must be a digit 1 to 9
        // itself: " 5" or "+5" would leave a valence that reads as 0.
        const QChar first = answer.at(0);
        if (*value < 1 || *value > 9 || first < QLatin1Char('1') || first > QLatin1Char('9')) {
            m_messages.show(QStringLiteral("Invalid Entry!  Valence must be between 1 and 9."), ErrorTitle,
                            MessageIcon::Information);
            continue;
        }
        return first;
    }
}

// Each check in turn stops the entry and moves focus: no element, no percentage, not a number,
// zero, overflowing, over 100% in total, or an inert element. Only the last check, the valence
// prompt, can discard the picked element.
void AlloyComposition::add()
{
    m_selectPercent = false;
    // A symbol typed into the picker counts as it would once the picker is left.
    pickerLostFocus();
    if (m_pickerText.isEmpty() || m_selected < 0) {
        m_focus = Focus::Picker;
        return;
    }
    if (percentText.isEmpty()) {
        m_focus = Focus::Percent;
        return;
    }
    percentText = commaToPoint(percentText);
    const std::optional<double> value = numericValue(percentText);
    if (!value) {
        refuse(QStringLiteral("Invalid Entry!  Percent must be a numeric value."), ErrorTitle, true, true);
        return;
    }
    if (*value == 0) {
        refuse(QStringLiteral("Percent can not be zero!"), ErrorTitle, true, true);
        return;
    }
    // Rounded to four decimals before the limit checks, so 12.34567 is counted as 12.3457.
    const float p = float(roundHalfEven(*value, 4));
    // The percentage is held in 32 bits; a value beyond them is no usable number.
    if (!std::isfinite(p)) {
        refuse(QStringLiteral("Invalid Entry!  Percent must be a numeric value."), ErrorTitle, true, true);
        return;
    }
    // The sum is made in double and then narrowed, as the stored total will be. With 60 already
    // entered, 40 passes and 40.0001 is refused.
    if (float(double(p) + double(m_totalPercent)) > 100.0f) {
        refuse(QStringLiteral("Total percentage can not exceed 100%"), ErrorTitle, true, true);
        return;
    }
    const int index = m_selected;
    if (ElementTable::valenceText(index).at(0) == QLatin1Char('0')) {
        m_messages.show(QStringLiteral("Can Not Use!  Element Is Inert (Valence is 0)!"), AttentionTitle,
                        MessageIcon::Information);
        return;
    }
    const std::optional<QChar> valence = askValence(index);
    // Cancelling the valence prompt discards both the element and its percentage.
    if (!valence) {
        percentText.clear();
        m_pickerText.clear();
        m_selected = -1;
        m_focus = Focus::Picker;
        return;
    }
    m_totalPercent = float(double(p) + double(m_totalPercent));
    // Only an exact float total of 100 closes entry.
    if (m_totalPercent == 100.0f)
        m_entryEnabled = false;
    const ElementTable::Element &e = ElementTable::element(index);
    m_rows.append({ElementTable::pickerText(index), number(p, u"##0.0000"), number(e.atomicWeight, u"##0.000##"),
                   number(e.density, u"##0.000###"), QString(*valence)});
    percentText.clear();
    if (m_entryEnabled) {
        m_focus = Focus::Picker;
        m_pickerText.clear();
        m_selected = -1;
    } else {
        m_focus = Focus::Calculate;
    }
    m_currentRow = int(m_rows.size()) + 1;
}

void AlloyComposition::addBalance()
{
    // The remainder goes through add, so it meets every check. With 72.5 entered, 27.5 is offered.
    percentText = singleText(float(100.0f - m_totalPercent));
    add();
}

void AlloyComposition::remove(int currentRow, int selectionEndRow)
{
    // Rows are numbered from 1, and only one selected row can be removed.
    if (currentRow < 1 || currentRow > int(m_rows.size())) {
        refuse(QStringLiteral("Please Select An Element To Remove!"), ErrorTitle, true, false);
        return;
    }
    if (selectionEndRow != currentRow) {
        refuse(QStringLiteral("Please Select A Single Element To Remove!"), ErrorTitle, true, false);
        return;
    }
    if (m_rows.isEmpty()) {
        refuse(QStringLiteral("Invalid Selection"), ErrorTitle, true, false);
        return;
    }
    // The percentage is read back from the row's text, so the total loses exactly what the row
    // shows.
    const double percent = leadingNumber(commaToPoint(m_rows[currentRow - 1][PercentColumn]));
    m_totalPercent = float(double(m_totalPercent) - percent);
    // Dropping below 100 reopens entry, and the results shown no longer apply, so they are
    // cleared.
    if (m_totalPercent < 100.0f) {
        m_entryEnabled = true;
        description.clear();
        density.clear();
        equivalentWeight.clear();
        astmEquivalentWeight.clear();
        multiplier.clear();
    }
    m_rows.removeAt(currentRow - 1);
    m_currentRow = int(m_rows.size()) + 1;
}

void AlloyComposition::calculate()
{
    if (m_totalPercent < 100.0f) {
        m_messages.show(QStringLiteral("The percentage does not add up to 100%\r\nPlease check your figures!"),
                        AttentionTitle, MessageIcon::Information);
        return;
    }
    // Sums weighted by percentage over the rows. For a single row of 100% with atomic weight 60,
    // valence 2 and density 8, this gives an equivalent weight of 30, a density of 8, and 2/60
    // equivalents per gram.
    double equivalentsPerGram = 0;
    for (const Row &row : std::as_const(m_rows)) {
        const double p = leadingNumber(commaToPoint(row[PercentColumn]));
        const double w = leadingNumber(commaToPoint(row[AtomicWeightColumn]));
        const double d = leadingNumber(commaToPoint(row[DensityColumn]));
        const float n = float(leadingNumber(row[ValenceColumn]));
        m_eqWeight = float((p / 100) * (w / double(n)) + double(m_eqWeight));
        m_density = float((p / 100) * d + double(m_density));
        // A zero atomic weight adds nothing to the equivalents per gram, which keeps the division
        // finite.
        if (w != 0)
            equivalentsPerGram += (p / 100) * double(n) / w;
    }
    // The ASTM figure is the reciprocal of the equivalents per gram (30 in the example above). It
    // is left blank when that sum is not positive or its reciprocal overflows.
    astmEquivalentWeight = equivalentsPerGram > 0 && std::isfinite(1 / equivalentsPerGram)
                               ? number(1 / equivalentsPerGram, u"##0.0000")
                               : QString();
    doOtherCalculations();
    // The sums add onto these members, so they are zeroed after each run, including when
    // doOtherCalculations stops early; a second Calculate would otherwise double them.
    m_eqWeight = 0;
    m_density = 0;
}

void AlloyComposition::doOtherCalculations()
{
    // Only negative percentages can bring the density sum to 0; there is no multiplier then.
    if (m_density == 0) {
        m_messages.show(QStringLiteral("The density of this composition adds up to 0, so no multiplier can be "
                                       "calculated.\r\nPlease check your figures!"),
                        AttentionTitle, MessageIcon::Information);
        return;
    }
    // The multiplier is the ratio of equivalent weight to density, scaled by IronReference.
    m_multiplier = (double(m_eqWeight) / double(m_density)) / IronReference;
    density = number(m_density, u"##0.0000");
    equivalentWeight = number(m_eqWeight, u"##0.0000");
    multiplier = number(m_multiplier, u"##0.0000");
    m_focus = Focus::Description;
}

} // namespace zerith
