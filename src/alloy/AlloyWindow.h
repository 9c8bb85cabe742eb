#pragma once

// The LPR Alloy Multiplier Worksheet: the user adds elements with their percentages by
// weight until they make 100 %, and Calculate shows the alloy's density, equivalent weight
// and LPR multiplier relative to iron. The composition and its arithmetic are the
// AlloyComposition; this window shows it, passes the user's choices on and files, saves and
// prints the result.

#include "alloy/AlloyComposition.h"
#include "platform/WindowUpdatedFirst.h"
#include "platform/qt/WindowRegistry.h"
#include "frame/AppContext.h"
#include "files/TextFile.h"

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

    QComboBox *elementList = nullptr;
    QLineEdit *percentField = nullptr;
    QPushButton *addButton = nullptr;
    QPushButton *balanceButton = nullptr;
    QPushButton *removeButton = nullptr;
    QPushButton *clearButton = nullptr;
    QTableWidget *compositionTable = nullptr;
    QPushButton *calculateButton = nullptr;
    QLineEdit *descriptionField = nullptr;
    QLineEdit *densityField = nullptr;
    QLineEdit *equivalentWeightField = nullptr;
    QLineEdit *multiplierField = nullptr;
    QLabel *astmWeightLabel = nullptr;
    QPushButton *exitButton = nullptr;

    QAction *appendAction = nullptr;
    QAction *saveAction = nullptr;
    QAction *printAction = nullptr;
    QAction *exitAction = nullptr;
    QAction *helpAction = nullptr;
    QAction *aboutAction = nullptr;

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
};

} // namespace zerith
