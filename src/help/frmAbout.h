#pragma once

// The about box: the product, its version and the platform it runs on, the maker's address,
// and three links (software updates, e-mail, web site) that the desktop's shell opens. A
// link lights up dark red while the pointer is over it (AboutLinks). The box never blocks
// the window that opened it; OK or Escape closes it.

#include "help/AboutLinks.h"
#include "platform/qt/WindowRegistry.h"
#include "shell/AppContext.h"

#include <QHash>
#include <QWidget>

class QLabel;
class QPushButton;

namespace zerith {

class frmAbout final : public QWidget, public WindowLoadStep
{
    Q_OBJECT

public:
    explicit frmAbout(AppContext &context, QWidget *parent = nullptr);

    void runLoadStep() override;

    void ResetLinkColors();
    // Opens a link's target through the shell, as a click on it does.
    void OpenLink(AboutLinks::Link link);
    const AboutLinks &links() const { return m_links; }
    QString linkTarget(AboutLinks::Link link) const;

    QLabel *ImgLogo = nullptr;
    QLabel *lblProductName = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblPlatform = nullptr;
    QLabel *lblCopyright = nullptr;
    QLabel *Label12 = nullptr; // the maker's name
    QLabel *Label11 = nullptr; // address, first line
    QLabel *Label10 = nullptr; // address, second line
    QLabel *Label9 = nullptr; // telephone and fax
    QLabel *Label8 = nullptr; // web site link
    QLabel *Label7 = nullptr; // e-mail link
    QLabel *Label1 = nullptr; // software updates link
    QPushButton *Command1 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QLabel *linkLabel(const char *name, const QString &text, AboutLinks::Link link);
    QLabel *linkLabelOf(AboutLinks::Link link) const;
    void applyColours();

    AppContext &m_context;
    AboutLinks m_links;
    QHash<QObject *, AboutLinks::Link> m_linkOf;
};

} // namespace zerith
