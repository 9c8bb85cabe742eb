#pragma once

// The help viewer: a tree of topic captions on the left and, on the right, the chosen topic
// of the help document with its formatting. The document ("help.rtf" in the working folder,
// else the installed one) is read once per opening into TempRTF and cut into topics by
// HelpTopics; a window that asks for help sets AppState::HelpTopic and the viewer selects
// that node and shows its topic. The shown topic, or the part of it selected, prints.

#include "help/HelpDocument.h"
#include "platform/qt/WindowRegistry.h"
#include "shell/AppContext.h"
#include "shell/HelpMenu.h"

#include <QWidget>

class QFrame;
class QPushButton;
class QTextDocument;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace zerith {

class FrmHelp final : public QWidget, public WindowLoadStep, public HelpTopicWindow
{
    Q_OBJECT

public:
    // `dataFolders` are where the help document is looked for after the working folder.
    explicit FrmHelp(AppContext &context, QStringList dataFolders = sharedDataFolders(), QWidget *parent = nullptr);
    ~FrmHelp() override;

    void runLoadStep() override;

    // Selects node AppState::HelpTopic and shows its topic.
    void RefreshHelpTopic() override;
    // Asks for the help document's place; a cancel closes the viewer.
    void BrowseHelpFile();
    // Shows the topic of a node, as a click on it does.
    void ShowTopic(int index);
    void PrintTopic();

    // The whole document, never shown.
    QTextDocument *TempRTF = nullptr;

    QFrame *Frame1 = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdExit = nullptr;
    QTreeWidget *IndexTree = nullptr;
    QTextEdit *txtHelp = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Takes a read document as the viewer's own and builds the tree over it.
    void useDocument(HelpFile &help);
    void BuildHelpTree();
    QTreeWidgetItem *nodeItem(int index) const;
    void layoutControls();

    AppContext &m_context;
    QStringList m_dataFolders;
    QString m_plainText;
    // The document's footnotes and endnotes, shown after the topic that refers to them.
    std::vector<rtf::Note> m_notes;
    QList<QTreeWidgetItem *> m_nodes;
};

} // namespace zerith
