#pragma once

// The LPR Alloy Multiplier Worksheet: the user adds elements with their percentages by
// weight until they make 100 %, and Calculate shows the alloy's density, equivalent weight
// and LPR multiplier relative to iron. The composition and its arithmetic are the
// AlloyComposition; this window shows it, passes the user's choices on and files, saves and
// prints the result.

#include "alloy/AlloyComposition.h"
#include "files/TextFile.h"
#include "frame/AppContext.h"
#include "platform/WindowUpdatedFirst.h"
#include "platform/qt/WindowRegistry.h"

#include <QMainWindow>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zerith {

class AlloyWindow final : public QMainWindow, public WindowLoadStep
{
    Q_OBJECT

public:
    explicit AlloyWindow(AppContext &context, QWidget *parent = nullptr);
    ~AlloyWindow() override;

    void runLoadStep() override;

    AlloyComposition &composition() { return m_alloy; }

    // Commands.
    void add();
    void addBalance();
    void remove();
    void clear();
    void calculate();
    void addToDataFile();
    void saveToTextFile();
    void print();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void refresh();
    void applyFocusRequest();
    void fileError(const QString &path, const Failure &failure);

    AppContext &m_context;
    // The composition's messages and valence prompts: each asked with the window up to date.
    MessageBoxWindowUpdatedFirst m_messages;
    InputBoxWindowUpdatedFirst m_input;
    AlloyComposition m_alloy;
    bool m_refreshing = false;

    // The window's controls; tests find each by its object name, the member's name without m_.
    QComboBox *m_elementList = nullptr;
    QLineEdit *m_percentField = nullptr;
    QPushButton *m_addButton = nullptr;
    QPushButton *m_balanceButton = nullptr;
    QPushButton *m_removeButton = nullptr;
    QPushButton *m_clearButton = nullptr;
    QTableWidget *m_compositionTable = nullptr;
    QPushButton *m_calculateButton = nullptr;
    QLineEdit *m_descriptionField = nullptr;
    QLineEdit *m_densityField = nullptr;
    QLineEdit *m_equivalentWeightField = nullptr;
    QLineEdit *m_multiplierField = nullptr;
    QLabel *m_astmWeightLabel = nullptr;
    QPushButton *m_exitButton = nullptr;

    QAction *m_appendAction = nullptr;
    QAction *m_saveAction = nullptr;
    QAction *m_printAction = nullptr;
    QAction *m_exitAction = nullptr;
    QAction *m_helpAction = nullptr;
    QAction *m_aboutAction = nullptr;
};

} // namespace zerith
