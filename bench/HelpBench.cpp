// The help viewer on the largest document it accepts, beside the reader's own time for the
// same bytes: opening it until the first topic is on the screen, with the document one huge
// topic and with 26 topics; the time until a document-long topic is wholly in the pane and
// the longest the window went without answering meanwhile; switching topics in the shipped
// document.

#include "frame/AppContext.h"
#include "help/HelpDocument.h"
#include "help/HelpWindow.h"
#include "platform/FileDialogService.h"
#include "platform/MessageBoxService.h"
#include "platform/Services.h"
#include "platform/SoundService.h"
#include "platform/qt/WindowRegistry.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using namespace zerith;

// Services the viewer needs while it reads a good document: none is ever asked.
class NoMessages final : public MessageBoxService
{
public:
    MessageAnswer show(const QString &, const QString &, MessageIcon, MessageButtons) override
    {
        return MessageAnswer::Ok;
    }
};

class NoFileDialogs final : public FileDialogService
{
public:
    FileDialogResult openFile(const FileDialogOptions &) override { return {}; }
    FileDialogResult saveFile(const FileDialogOptions &) override { return {}; }
};

class NoSound final : public SoundService
{
public:
    void prepare(const QString &) override { }
    void play(const QString &) override { }
    void beep() override { }
};

const char *const Captions[] = {"Zerith",
                                "Instrument Download Center",
                                "Selecting A Serial Port",
                                "Selecting An Instrument",
                                "Downloading Data",
                                "Saving Data",
                                "Printing Data",
                                "Charting Data",
                                "Data Analysis",
                                "Loading A Data File",
                                "Data Table",
                                "Printing A Data Table",
                                "Creating A Chart",
                                "Chart Tools",
                                "Printing A Chart",
                                "Exporting A Chart",
                                "LPR Alloy Multiplier Worksheet",
                                "Calculating An Alloy",
                                "Saving An Alloy Worksheet",
                                "Printing An Alloy Worksheet",
                                "Corrosion Coupon Worksheet",
                                "Calculating Corrosion Rate",
                                "Unit Selection",
                                "Printing A Coupon Worksheet",
                                "Saving A Coupon Worksheet",
                                "Batch Jobs"};

// A document just under the reader's 8 MB: one topic (the first) of 37,500 formatted
// paragraphs, or the 26 topics sharing them.
std::string largeDocument(bool oneTopic)
{
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red192\\green0\\blue0;}\n";
    constexpr int Paragraphs = 37500;
    const int perTopic = oneTopic ? Paragraphs : Paragraphs / 26;
    int topic = 0;
    for (int n = 0; n < Paragraphs; ++n) {
        if (!oneTopic && n % perTopic == 0 && topic < 26) {
            if (topic > 0)
                rtf += "\\pard ---\\par\n{\\pard\\sb240\\b\\fs28 - " + std::string(Captions[topic]) + " -\\par}\n";
            ++topic;
        }
        rtf += "\\pard\\sa120\\li360 Reading " + std::to_string(n)
               + ": the probe's metal loss rose by {\\b 0.125 mils} over {\\i 30 days}, a rate of {\\cf1 1.52 mpy}; "
                 "check the coupon and the alloy's density before the next download of the logger.\\par\n";
    }
    rtf += "\\pard ---\\par}\n";
    return rtf;
}

struct Viewer
{
    explicit Viewer(const std::string &document)
    {
        QDir::setCurrent(folder.path());
        QFile file(folder.filePath(HelpFileName));
        if (file.open(QIODevice::WriteOnly))
            file.write(document.data(), qint64(document.size()));
        services.messageBox = &messages;
        services.fileDialogs = &dialogs;
        services.sound = &sound;
    }

    QTemporaryDir folder;
    NoMessages messages;
    NoFileDialogs dialogs;
    NoSound sound;
    Services services;
    WindowRegistry windows;
    AppContext context {services, windows};
};

// The viewer's topic pane, found by its object name as the window keeps it private.
QTextEdit *topicPane(const HelpWindow &help)
{
    return help.findChild<QTextEdit *>(QStringLiteral("topicPane"));
}

// Opens the viewer on the first topic: when this returns, the topic's first screen is
// shown, laid out and painted.
std::unique_ptr<HelpWindow> openViewer(Viewer &viewer, benchmark::State &state)
{
    auto help = std::make_unique<HelpWindow>(viewer.context, qint16(1), QStringList {});
    help->resize(900, 700);
    help->show();
    help->runLoadStep();
    topicPane(*help)->viewport()->repaint();
    if (topicPane(*help)->toPlainText().size() < 1000)
        state.SkipWithError("the topic was not shown");
    return help;
}

void BM_ReaderReadsTheLargestDocument(benchmark::State &state)
{
    const std::string rtf = largeDocument(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(parseHelpDocument(QByteArray::fromRawData(rtf.data(), qsizetype(rtf.size()))));
    state.counters["MB"] = double(rtf.size()) / 1e6;
}
BENCHMARK(BM_ReaderReadsTheLargestDocument)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

// Until the first topic is on the screen (argument 1: the document is that one topic).
void BM_ViewerOpensTheLargestDocument(benchmark::State &state)
{
    Viewer viewer(largeDocument(state.range(0) != 0));
    for (auto _ : state) {
        std::unique_ptr<HelpWindow> help = openViewer(viewer, state);
        state.PauseTiming();
        help.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ViewerOpensTheLargestDocument)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

// Until the whole of a document-long topic is in the pane, the window answering its events
// all the while: the counter is the longest the window went without answering.
void BM_ViewerCompletesADocumentLongTopic(benchmark::State &state)
{
    Viewer viewer(largeDocument(true));
    double longest = 0;
    for (auto _ : state) {
        std::unique_ptr<HelpWindow> help = openViewer(viewer, state);
        QElapsedTimer step;
        while (!help->topicComplete()) {
            step.start();
            QApplication::processEvents();
            longest = std::max(longest, double(step.nsecsElapsed()) / 1e6);
        }
        state.PauseTiming();
        help.reset();
        state.ResumeTiming();
    }
    state.counters["longest_unanswered_ms"] = longest;
}
BENCHMARK(BM_ViewerCompletesADocumentLongTopic)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ViewerSwitchesTopicsInTheShippedDocument(benchmark::State &state)
{
    QFile shipped(QStringLiteral(ZERITH_RESOURCES "/help.rtf"));
    shipped.open(QIODevice::ReadOnly);
    const QByteArray bytes = shipped.readAll();
    Viewer viewer(bytes.toStdString());
    HelpWindow help(viewer.context, qint16(1), {});
    help.resize(900, 700);
    help.show();
    help.runLoadStep();
    QApplication::processEvents();
    const qint16 topics[] = {14, 22, 5, 11};
    int next = 0;
    for (auto _ : state) {
        help.refreshHelpTopic(topics[next++ % 4]);
        topicPane(help)->viewport()->repaint();
    }
}
BENCHMARK(BM_ViewerSwitchesTopicsInTheShippedDocument)->Unit(benchmark::kMillisecond);

} // namespace
