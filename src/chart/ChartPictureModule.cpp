// The entry of the chart module (zerith-chart.so) that zerith-cli loads for its chart command:
// the application that drawing a chart needs, and the drawing. Kept out of zerith-cli itself so
// that its other commands start without the windows' libraries.

#include "chart/ChartPicture.h"

#include <QApplication>

#include <cstdlib>

// The application, made in place of zerith-cli's own: charts are drawn without a display,
// whatever the environment names. `argc` lives as long as the application.
extern "C" Q_DECL_EXPORT QCoreApplication *zerithChartApplication(int *argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A command prints only its own messages: the platform's remarks on a desktop session it
    // does not use (no runtime folder, say) are dropped while the application is made.
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &) {
              if (type == QtFatalMsg)
                  std::abort();
          });
    auto *application = new QApplication(*argc, argv);
    qInstallMessageHandler(previous);
    return application;
}

// The drawing of a chart picture; `refusal` says why a PDF is refused (nothing drawn).
extern "C" Q_DECL_EXPORT void zerithChartPictureDrawing(const zerith::ChartDocument &document,
                                                        zerith::PictureFormat format, QSize size, int layoutWidth,
                                                        QByteArray &bytes, zerith::PdfRefusal &refusal)
{
    bytes = zerith::chartPictureBytes(document, format, size, layoutWidth, &refusal);
}
