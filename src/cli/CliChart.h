#pragma once

#include "chart/PictureFormat.h"
#include "cli/CliArguments.h"

#include <QByteArray>
#include <QSize>

#include <iosfwd>

namespace zerith {

class ChartDocument;

// zerith-cli's chart commands, each over the chart's drawing pass of a probe's table as the
// data table's Chart Data opens it: the statistics panel, the corrosion rate between two
// points, the element's remaining life, and the chart saved as a picture.
int statsCommand(const CliArguments &args, std::ostream &out, std::ostream &err);
int rateCommand(const CliArguments &args, std::ostream &out, std::ostream &err);
int lifeCommand(const CliArguments &args, std::ostream &out, std::ostream &err);
int chartCommand(const CliArguments &args, std::ostream &out, std::ostream &err);
QList<CliOptionHelp> statsHelp();
QList<CliOptionHelp> rateHelp();
QList<CliOptionHelp> lifeHelp();
QList<CliOptionHelp> chartHelp();

// Drawing a chart picture takes the windows' libraries, which zerith-cli loads (as a module)
// only for the chart command: its main hands in the drawing, or why there is none. The
// drawing says in `refusal` why it refuses a PDF.
using ChartPictureDrawer = void (*)(const ChartDocument &document, PictureFormat format, QSize size, int layoutWidth,
                                    QByteArray &bytes, PdfRefusal &refusal);
void setChartPictureDrawer(ChartPictureDrawer drawer, const QString &whyNone = QString());

} // namespace zerith
