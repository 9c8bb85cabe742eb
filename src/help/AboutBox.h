#pragma once

// The about box: the product, its version and the platform it runs on, the maker's address,
// and three links (software updates, e-mail, web site) that the desktop's shell opens. A
// link lights up dark red while the pointer is over it (AboutLinks). The box never blocks
// the window that opened it; OK or Escape closes it.

#include "frame/AppContext.h"
#include "help/AboutLinks.h"
#include "platform/qt/WindowRegistry.h"

#include <QHash>
#include <QWidget>

class QLabel;
class QPushButton;

namespace zerith {

class AboutBox final : public QWidget, public WindowLoadStep
{
    Q_OBJECT

public:
    explicit AboutBox(AppContext &context, QWidget *parent = nullptr);

    void runLoadStep() override;

    void resetLinkColors();
    // Opens a link's target through the shell, as a click on it does.
    void openLink(AboutLinks::Link link);
    const AboutLinks &links() const { return m_links; }
    QString linkTarget(AboutLinks::Link link) const;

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

    // The window's controls; tests find each by its object name, the member's name without m_.
    QLabel *m_logo = nullptr;
    QLabel *m_productName = nullptr;
    QLabel *m_versionLabel = nullptr;
    QLabel *m_platformLabel = nullptr;
    QLabel *m_copyrightLabel = nullptr;
    QLabel *m_makerLabel = nullptr; // the maker's name
    QLabel *m_addressLine1Label = nullptr; // address, first line
    QLabel *m_addressLine2Label = nullptr; // address, second line
    QLabel *m_phoneLabel = nullptr; // telephone and fax
    QLabel *m_webLink = nullptr; // web site link
    QLabel *m_emailLink = nullptr; // e-mail link
    QLabel *m_updatesLink = nullptr; // software updates link
    QPushButton *m_okButton = nullptr;
};

} // namespace zerith
