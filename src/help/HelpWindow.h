#pragma once

// The help viewer: a tree of topic captions on the left and, on the right, the chosen topic
// of the help document with its formatting and the notes it refers to. The document
// ("help.rtf" in the working folder, else the installed one) is read once per opening and cut
// into topics by HelpTopics; only the topic shown is built as formatted text, its first
// screen at once and the rest of a long topic a part at a time while the window stays
// usable (a progress bar shows how far it is). A window that asks for help sets
// the topic it was asked for and the viewer selects that node and shows its topic. The shown
// topic, or the part of it selected, prints.

#include "frame/AppContext.h"
#include "frame/HelpMenu.h"
#include "help/HelpDocument.h"
#include "platform/qt/WindowRegistry.h"

#include <QWidget>

#include <memory>
#include <vector>

class QFrame;
class QProgressBar;
class QPushButton;
class QTimer;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace zerith {

class HelpWindow final : public QWidget, public WindowLoadStep, public HelpTopicWindow
{
    Q_OBJECT

public:
    // `dataFolders` are where the help document is looked for after the working folder.
    // The viewer opens at `topic`.
    explicit HelpWindow(AppContext &context, qint16 topic, QStringList dataFolders = sharedDataFolders(),
                        QWidget *parent = nullptr);
    ~HelpWindow() override;

    void runLoadStep() override;

    // Selects node `topic` and shows its topic (a node that is none: a beep).
    void refreshHelpTopic(qint16 topic) override;
    qint16 helpTopic() const { return m_helpTopic; }
    // Asks for the help document's place; a cancel closes the viewer.
    void browseHelpFile();
    // Shows the topic of a node, as a click on it does.
    void showTopic(int index);
    void printTopic();

    // Whether the topic shown is complete in the pane.
    bool topicComplete() const { return !m_builder; }
    // Adds the rest of the topic being shown at once.
    void completeTopic();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Takes a read document as the viewer's own and builds the tree over it.
    void useDocument(HelpFile &help);
    void buildHelpTree();
    QTreeWidgetItem *nodeItem(int index) const;
    void layoutControls();
    // Adds the next part of a long topic; the notes once it is complete.
    void continueTopic();
    void finishTopic();

    AppContext &m_context;
    qint16 m_helpTopic = 0;
    QStringList m_dataFolders;
    QString m_plainText;
    // The document as read (its text, formatting and notes).
    rtf::Document m_document;
    QList<QTreeWidgetItem *> m_nodes;
    // The topic being added to the pane, and the notes that follow it.
    std::unique_ptr<TextRangeBuilder> m_builder;
    std::vector<const rtf::Note *> m_topicNotes;
    QTimer *m_topicTimer = nullptr;
    // How many paragraphs the next part of the topic adds.
    std::size_t m_stepParagraphs = 0;
    // The node whose topic the pane shows.
    int m_shownTopic = 0;

    // The window's controls; tests find each by its object name, the member's name without m_.
    QFrame *m_buttonFrame = nullptr;
    QPushButton *m_printButton = nullptr;
    QPushButton *m_exitButton = nullptr;
    QTreeWidget *m_topicTree = nullptr;
    QTextEdit *m_topicPane = nullptr;
    // Shown while a long topic is still being added to the pane.
    QProgressBar *m_topicProgress = nullptr;
};

} // namespace zerith
