#pragma once

// The main menu, the program's hub. Its five picture buttons open the workspaces; their
// caption labels light up as the pointer enters them, with a short chime. The menu stays
// loaded for the whole run; leaving it asks for confirmation and ends the program.
//
// Data flows out only: Data Analysis hands the chosen file to the data-analysis road
// (AppContext::openDataFile), whose loader window reads it.

#include "frame/AppContext.h"
#include "frame/MenuHighlight.h"
#include "platform/qt/ClickableLabel.h"
#include "platform/qt/WindowRegistry.h"

#include <QHash>
#include <QWidget>

class QAction;
class QLabel;
class QPushButton;
class QToolButton;

namespace zerith {

class MainMenuWindow final : public QWidget, public WindowLoadStep
{
    Q_OBJECT

public:
    explicit MainMenuWindow(AppContext &context, QWidget *parent = nullptr);

    void runLoadStep() override;

    void playDing();
    void resetMenuHighlight();

    // The five commands.
    void openDataAnalysis();
    void openDownloadCenter();
    void openAlloyWorksheet();
    void openCouponWorksheet();
    void openProbeRegister();

    // The chime played on the way out; looked up where the program keeps its own files.
    static inline const QString SoundFile = QStringLiteral("DING.WAV");
    // Where the chime is found now (see locateSharedFile); empty when nowhere.
    static QString soundPath();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    // Which menu item a widget belongs to: a choice, the EXIT label, or none (background).
    enum Item { NoItem = -1, ExitItem = MenuHighlight::ChoiceCount };

    QWidget *buildChoice(MenuHighlight::Choice choice, const QString &caption, const QIcon &icon, QToolButton *&picture,
                         QLabel *&captionLabel, QLabel *&overlay);
    void runChoice(int choice);
    void pointerMovedOver(int item);
    void applyColours();

    AppContext &m_context;
    MenuHighlight m_highlight;
    QHash<QObject *, int> m_itemOf;
    QHash<QObject *, int> m_clickItemOf;

    // The window's controls; tests find each by its object name, the member's name without m_.
    QToolButton *m_dataAnalysisPicture = nullptr;
    QToolButton *m_downloadPicture = nullptr;
    QToolButton *m_alloyPicture = nullptr;
    QToolButton *m_couponPicture = nullptr;
    QToolButton *m_registerPicture = nullptr;
    QLabel *m_dataAnalysisCaption = nullptr; // "Data Analysis"
    QLabel *m_downloadCaption = nullptr; // "Instrument Download Center"
    QLabel *m_alloyCaption = nullptr; // "LPR Alloy Multiplier Worksheet"
    QLabel *m_couponCaption = nullptr; // "Corrosion Coupon Worksheet"
    QLabel *m_registerCaption = nullptr; // "Probe Register"
    QLabel *m_dataAnalysisCover = nullptr; // over the Data Analysis picture
    QLabel *m_downloadCover = nullptr; // over the Download Center picture
    QLabel *m_alloyCover = nullptr; // over the LPR worksheet picture
    QLabel *m_couponCover = nullptr; // over the coupon worksheet picture
    QLabel *m_registerCover = nullptr; // over the probe register picture
    ClickableLabel *m_exitLabel = nullptr; // "EXIT"
    QPushButton *m_exitButton = nullptr;
    QAction *m_helpAction = nullptr; // help at the program's own topic
    QAction *m_aboutAction = nullptr;
};

} // namespace zerith
