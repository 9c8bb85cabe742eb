#pragma once

// The LPR Alloy Multiplier Worksheet: the user adds elements with their percentages by
// weight until they make 100 %, and Calculate shows the alloy's density, equivalent weight
// and LPR multiplier relative to iron. The composition and its arithmetic are the
// AlloyComposition; this window shows it, passes the user's choices on and files, saves and
// prints the result.

#include "alloy/AlloyComposition.h"
#include "platform/WindowUpdatedFirst.h"
#include "platform/qt/WindowRegistry.h"
#include "shell/AppContext.h"

#include <QMainWindow>

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zerith {

class FrmElecCal final : public QMainWindow, public WindowLoadStep
{
    Q_OBJECT

public:
    explicit FrmElecCal(AppContext &context, QWidget *parent = nullptr);
    ~FrmElecCal() override;

    void runLoadStep() override;

    AlloyComposition &composition() { return m_alloy; }

    // Commands.
    void Add();
    void AddBalance();
    void Remove();
    void Clear();
    void Calculate();
    void AddToDataFile();
    void SaveToTextFile();
    void Print();

    QComboBox *CboElement = nullptr;
    QLineEdit *txtPercent = nullptr;
    QPushButton *CmdInclude = nullptr;
    QPushButton *cmdBalance = nullptr;
    QPushButton *CmdExclude = nullptr;
    QPushButton *CmdClear = nullptr;
    QTableWidget *MSFlxGrdSel = nullptr;
    QPushButton *CmdCalc = nullptr;
    QLineEdit *TxtDescription = nullptr;
    QLineEdit *TxtDensity = nullptr;
    QLineEdit *TxtEqWeight = nullptr;
    QLineEdit *TxtMultiplier = nullptr;
    QPushButton *CmdExit = nullptr;

    QAction *mnuAppend = nullptr;
    QAction *mnuSave = nullptr;
    QAction *mnuPrint = nullptr;
    QAction *mnuExit = nullptr;
    QAction *mnuHelp = nullptr;
    QAction *mnuAbout = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void refresh();
    void applyFocusRequest();
    void fileError(const QString &path);

    AppContext &m_context;
    // The composition's messages and valence prompts: each asked with the window up to date.
    MessageBoxWindowUpdatedFirst m_messages;
    InputBoxWindowUpdatedFirst m_input;
    AlloyComposition m_alloy;
    bool m_refreshing = false;
};

} // namespace zerith
