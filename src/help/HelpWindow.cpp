#include "help/HelpWindow.h"

#include "frame/Artwork.h"
#include "frame/WindowNames.h"
#include "help/HelpTopics.h"
#include "platform/FileDialogService.h"
#include "platform/LinePrinting.h"
#include "platform/MessageBoxService.h"
#include "platform/PrintService.h"
#include "platform/Services.h"
#include "platform/SoundService.h"
#include "platform/qt/Controls.h"
#include "platform/qt/Twips.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

namespace zerith {

namespace {

// Sizes in twips.
constexpr int MinimumWidth = 9375;
constexpr int MinimumHeight = 7000;
constexpr int NodeIndexRole = Qt::UserRole;
constexpr int NodeKeyRole = Qt::UserRole + 1;
// A topic's paragraphs added to the pane at once (more than a screen), then a part at a time
// while the window stays usable: each part about 15 ms of work (as many paragraphs as the
// last part's pace allows), so that a key, a click or a question waits no longer.
constexpr std::size_t FirstParagraphs = 300;
constexpr std::size_t StepParagraphs = 600;
constexpr std::size_t MinimumStepParagraphs = 16;
constexpr std::size_t MaximumStepParagraphs = 4000;
constexpr double StepMilliseconds = 15;
// While the accessibility bridge is on (a screen reader runs), the window pauses between
// parts. The screen reader's questions about the window (names, roles, the pane's text) come
// one at a time, each after the answer to the last, and are answered between parts: without
// a pause every question waits for a part, and the first screen reaches it only once the
// whole topic is in.
constexpr int AccessibilityPauseMilliseconds = 5;

} // namespace

HelpWindow::HelpWindow(AppContext &context, qint16 topic, QStringList dataFolders, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_helpTopic(topic)
    , m_dataFolders(std::move(dataFolders))
{
    setObjectName(WindowNames::Help);
    setWindowTitle(QStringLiteral("Veldrin ZRT Help"));
    setWindowIcon(QIcon(Artwork::logo(64)));

    m_buttonFrame = new QFrame(this);
    m_buttonFrame->setObjectName(QStringLiteral("buttonFrame"));
    m_buttonFrame->setFrameShape(QFrame::StyledPanel);
    m_printButton = commandButton(m_buttonFrame, QStringLiteral("printButton"), QStringLiteral("Print Topic"));
    m_exitButton = commandButton(m_buttonFrame, QStringLiteral("exitButton"), QStringLiteral("Exit Help"));
    auto *buttons = new QHBoxLayout(m_buttonFrame);
    buttons->setContentsMargins(4, 4, 4, 4);
    buttons->addWidget(m_printButton);
    buttons->addWidget(m_exitButton);
    connect(m_printButton, &QPushButton::clicked, this, &HelpWindow::printTopic);
    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::close);
    // Escape is the window's cancel: it exits help.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, m_exitButton, &QPushButton::click);

    m_topicTree = new QTreeWidget(this);
    m_topicTree->setObjectName(QStringLiteral("topicTree"));
    m_topicTree->setAccessibleName(QStringLiteral("Help topics"));
    m_topicTree->setToolTip(QStringLiteral("Select a help topic."));
    m_topicTree->setHeaderHidden(true);
    m_topicTree->setIndentation(12);
    // Long captions scroll sideways rather than being cut short.
    m_topicTree->setTextElideMode(Qt::ElideNone);
    m_topicTree->header()->setStretchLastSection(false);
    m_topicTree->setColumnCount(1);
    m_topicTree->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_topicTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        if (current)
            showTopic(current->data(0, NodeIndexRole).toInt());
    });

    m_topicPane = new QTextEdit(this);
    m_topicPane->setObjectName(QStringLiteral("topicPane"));
    m_topicPane->setAccessibleName(QStringLiteral("Help topic"));
    m_topicPane->setReadOnly(true);
    // Read, not edited: no text cursor. The mouse selects (Ctrl+A all, Ctrl+C copies); the
    // keys scroll (arrows, Page Up and Down, Space, Home, End).
    m_topicPane->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The pane is never edited: no undo history of the topics shown.
    m_topicPane->setUndoRedoEnabled(false);

    m_topicProgress = new QProgressBar(this);
    m_topicProgress->setObjectName(QStringLiteral("topicProgress"));
    m_topicProgress->setAccessibleName(QStringLiteral("Loading the topic"));
    m_topicProgress->setRange(0, 100);
    m_topicProgress->hide();
    m_topicTimer = new QTimer(this);
    m_topicTimer->setSingleShot(true);
    connect(m_topicTimer, &QTimer::timeout, this, &HelpWindow::continueTopic);

    setMinimumSize(twips(this, MinimumWidth), twips(this, MinimumHeight));
    resize(twips(this, 12000), twips(this, 8640));
    layoutControls();
}

HelpWindow::~HelpWindow() = default;

void HelpWindow::runLoadStep()
{
    m_builder.reset();
    m_topicNotes.clear();
    m_plainText.clear();
    m_document = {};
    const QString path = locateHelpFile(m_dataFolders);
    if (!path.isEmpty()) {
        HelpFile help = readHelpFile(path);
        if (!help.loaded()) {
            // The file is there but is no help document the viewer can read: the user may
            // point to a good one.
            m_context.services.messageBox->show(
                QStringLiteral("There was an error while performing the previous command!"), QStringLiteral("Error!"),
                MessageIcon::Exclamation);
            browseHelpFile();
            return;
        }
        useDocument(help);
    }
    if (m_plainText.isEmpty()) {
        m_context.services.messageBox->show(QStringLiteral("The help file can not be found!"), QStringLiteral("Error!"),
                                            MessageIcon::Exclamation);
        browseHelpFile();
        return;
    }
    refreshHelpTopic(m_helpTopic);
}

void HelpWindow::browseHelpFile()
{
    FileDialogOptions options;
    options.title = QStringLiteral("Locate the Help File");
    options.fileName = HelpFileName;
    options.defaultExt = QStringLiteral(".rtf");
    options.filter = QStringLiteral("Rich Text Format(*.rtf)|*.rtf");
    options.flags = FileDialogFlags::HideReadOnly | FileDialogFlags::NoChangeDir;
    // Until a document is read or the user gives up: every failure is reported and the
    // dialog offered again.
    for (;;) {
        const FileDialogResult chosen = m_context.services.fileDialogs->saveFile(options);
        if (chosen.cancelled()) {
            close();
            return;
        }
        HelpFile help;
        if (chosen.accepted() && !chosen.path.isEmpty())
            help = readHelpFile(chosen.path);
        if (help.loaded()) {
            useDocument(help);
            refreshHelpTopic(m_helpTopic);
            return;
        }
        m_context.services.messageBox->show(
            QStringLiteral("There was an error while performing the previous operation!"), QStringLiteral("Error"),
            MessageIcon::Critical);
    }
}

void HelpWindow::useDocument(HelpFile &help)
{
    // The notes of a topic being built point into the document being replaced.
    m_builder.reset();
    m_topicNotes.clear();
    m_plainText = std::move(help.plainText);
    m_document = std::move(help.document);
    buildHelpTree();
    // Each section shows its children.
    for (QTreeWidgetItem *node : std::as_const(m_nodes)) {
        if (HelpTopics::isSection(node->data(0, NodeIndexRole).toInt()))
            node->setExpanded(true);
    }
    m_topicTree->resizeColumnToContents(0);
}

void HelpWindow::buildHelpTree()
{
    const QSignalBlocker quiet(m_topicTree);
    m_topicTree->clear();
    m_nodes.clear();
    for (const HelpTopics::Node &node : HelpTopics::nodes()) {
        QTreeWidgetItem *item
            = node.parent == 0 ? new QTreeWidgetItem(m_topicTree) : new QTreeWidgetItem(m_nodes[node.parent - 1]);
        item->setText(0, node.caption);
        item->setData(0, NodeIndexRole, int(node.index));
        item->setData(0, NodeKeyRole, node.key);
        m_nodes << item;
    }
}

QTreeWidgetItem *HelpWindow::nodeItem(int index) const
{
    return index >= 1 && index <= m_nodes.size() ? m_nodes[index - 1] : nullptr;
}

void HelpWindow::refreshHelpTopic(qint16 topic)
{
    m_helpTopic = topic;
    const int index = topic;
    QTreeWidgetItem *node = nodeItem(index);
    if (!node) {
        m_context.services.sound->beep();
        return;
    }
    m_topicTree->setFocus();
    {
        const QSignalBlocker quiet(m_topicTree);
        m_topicTree->setCurrentItem(node);
    }
    showTopic(index);
    if (HelpTopics::isSection(index))
        node->setExpanded(true);
}

void HelpWindow::showTopic(int index)
{
    m_shownTopic = index;
    m_topicTimer->stop();
    m_builder.reset();
    m_topicProgress->hide();
    const std::optional<HelpTopics::Range> range = HelpTopics::topicRange(m_plainText, index);
    if (!range || std::size_t(range->end) > m_document.text.size()) {
        m_topicPane->setPlainText(QString::fromLatin1(HelpTopics::NotFoundText));
    } else {
        m_builder = std::make_unique<TextRangeBuilder>(m_document, std::size_t(range->start), std::size_t(range->end),
                                                       *m_topicPane->document());
        m_topicNotes = notesBetween(m_document.notes, range->start, range->end);
        if (m_builder->addParagraphs(FirstParagraphs)) {
            m_topicProgress->setValue(int(m_builder->progress() * 100));
            m_topicProgress->show();
            m_stepParagraphs = StepParagraphs;
            m_topicTimer->start(0);
        } else {
            finishTopic();
        }
        m_topicPane->moveCursor(QTextCursor::Start);
        m_topicPane->ensureCursorVisible();
    }
    m_topicTree->setFocus();
}

void HelpWindow::continueTopic()
{
    if (!m_builder) {
        m_topicTimer->stop();
        return;
    }
    QElapsedTimer step;
    step.start();
    // Added at the end while the user may be reading or selecting above it.
    const QTextCursor reading = m_topicPane->textCursor();
    const int scrolled = m_topicPane->verticalScrollBar()->value();
    const bool more = m_builder->addParagraphs(m_stepParagraphs);
    m_topicPane->setTextCursor(reading);
    m_topicPane->verticalScrollBar()->setValue(scrolled);
    if (more) {
        m_topicProgress->setValue(int(m_builder->progress() * 100));
        // The next part as large as fits the time of a step, this one's pace.
        const double took = double(qMax<qint64>(step.nsecsElapsed(), 1)) / 1e6;
        m_stepParagraphs = std::clamp(std::size_t(double(m_stepParagraphs) * StepMilliseconds / took),
                                      MinimumStepParagraphs, MaximumStepParagraphs);
        m_topicTimer->start(QAccessible::isActive() ? AccessibilityPauseMilliseconds : 0);
        return;
    }
    finishTopic();
    m_topicPane->setTextCursor(reading);
    m_topicPane->verticalScrollBar()->setValue(scrolled);
}

void HelpWindow::finishTopic()
{
    m_topicTimer->stop();
    m_topicProgress->hide();
    QTextCursor end(m_topicPane->document());
    end.movePosition(QTextCursor::End);
    appendNotes(end, m_topicNotes);
    m_topicNotes.clear();
    m_builder.reset();
}

void HelpWindow::completeTopic()
{
    if (!m_builder)
        return;
    while (m_builder->addParagraphs(StepParagraphs)) { }
    finishTopic();
}

void HelpWindow::printTopic()
{
    PrintDialogOptions options;
    // What prints follows the pane: its selection, or the whole topic.
    options.flags = PrintDialogFlags::NoSelection;
    const PrintDialogResult chosen = m_context.services.printDialog->showPrintDialog(options);
    if (chosen.cancelled())
        return;
    if (!chosen.accepted()) {
        showPrintError(*m_context.services.messageBox);
        return;
    }
    // A long topic prints whole.
    completeTopic();
    PrinterService &printer = *m_context.services.printer;
    printer.setCopies(chosen.copies);
    printer.setOrientation(chosen.orientation);
    // Named after the topic shown, however it was chosen.
    const HelpTopics::Node *shown = HelpTopics::node(m_shownTopic);
    printer.setDocumentName(printJobName(QStringLiteral("Help: ") + (shown ? shown->caption : QString())));
    const QTextCursor selection = m_topicPane->textCursor();
    if (selection.hasSelection()) {
        QTextDocument selected;
        QTextCursor(&selected).insertFragment(selection.selection());
        printer.printDocument(selected);
    } else {
        printer.printDocument(*m_topicPane->document());
    }
    if (!printer.endDoc())
        showPrintError(*m_context.services.messageBox);
}

void HelpWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!isMinimized())
        layoutControls();
}

void HelpWindow::layoutControls()
{
    const int paneWidth = qMax(0, width() - twips(this, 3600));
    const int paneHeight = qMax(0, height() - twips(this, 240));
    m_buttonFrame->setGeometry(twips(this, 120), twips(this, 60), twips(this, 3255), twips(this, 615));
    m_topicPane->setGeometry(twips(this, 3480), twips(this, 120), paneWidth, paneHeight);
    m_topicTree->setGeometry(twips(this, 120), twips(this, 720), twips(this, 3255),
                             qMax(0, paneHeight - twips(this, 600)));
    m_topicProgress->setGeometry(twips(this, 3480),
                                 qMax(0, height() - twips(this, 120) - m_topicProgress->sizeHint().height()), paneWidth,
                                 m_topicProgress->sizeHint().height());
}

} // namespace zerith
