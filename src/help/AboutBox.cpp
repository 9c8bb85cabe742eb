/*
 * Builds the about window and handles its links. The constructor lays out the product lines, a
 * framed panel of maker details, and a bottom row with the updates link and OK, recording each
 * link label in m_linkOf against its AboutLinks::Link. eventFilter looks the watched object up in
 * that map: pointer moves light the link under the pointer through m_links or reset them all, and
 * a left-button release inside a link, or Return, Enter or Space on it, opens the link's target
 * through the shell service. applyColours copies m_links' colours onto the three labels after each
 * change.
 */
#include "help/AboutBox.h"

#include "Version.h"
#include "base/ProductInfo.h"
#include "frame/Artwork.h"
#include "frame/LabelColours.h"
#include "frame/WindowNames.h"
#include "help/Configuration.h"
#include "platform/Services.h"
#include "platform/ShellService.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace zerith {

namespace {

// Gives screen readers the label's starting text as its accessible name; a label whose text
// changes later must update that name itself.
QLabel *textLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAccessibleName(text);
    return label;
}

} // namespace

AboutBox::AboutBox(AppContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
{
    setObjectName(WindowNames::About);
    setWindowTitle(QStringLiteral("About Veldrin ZRT"));
    setWindowIcon(QIcon(Artwork::logo(64)));

    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("logo"));
    m_logo->setPixmap(Artwork::makerLogo());
    m_logo->setAccessibleName(MakerInfo::Name + QStringLiteral(" logo"));

    m_productName = textLabel(this, "productName", ProductInfo::ProductName);
    m_productName->setStyleSheet(QStringLiteral("font-family: Arial; font-size: 20pt; font-weight: bold;"));
    // Empty until runLoadStep sets the version line.
    m_versionLabel = textLabel(this, "versionLabel", QString());
    m_versionLabel->setStyleSheet(QStringLiteral("font-family: Arial; font-size: 12pt; font-weight: bold;"));
    m_platformLabel = textLabel(this, "platformLabel", ProductInfo::platformLine());
    m_copyrightLabel = textLabel(this, "copyrightLabel", ProductInfo::NoticeLine);

    auto *maker = new QFrame(this);
    maker->setObjectName(QStringLiteral("makerPanel"));
    maker->setFrameShape(QFrame::StyledPanel);
    m_makerLabel = textLabel(maker, "makerLabel", MakerInfo::Name);
    m_makerLabel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    m_addressLine1Label = textLabel(maker, "addressLine1Label", MakerInfo::AddressLine1);
    m_addressLine2Label = textLabel(maker, "addressLine2Label", MakerInfo::AddressLine2);
    // The two-argument arg fills %1 with the telephone number and %2 with the fax number.
    m_phoneLabel = textLabel(maker, "phoneLabel",
                             QStringLiteral("Telephone: %1    Fax: %2").arg(MakerInfo::Telephone, MakerInfo::Fax));
    m_webLink = linkLabel("webLink", QStringLiteral("Internet:  ") + MakerInfo::WebSite, AboutLinks::WebSite);
    m_emailLink = linkLabel("emailLink", QStringLiteral("E-mail:  ") + MakerInfo::EMail, AboutLinks::EMail);
    // Made with the other links but placed in the bottom row, not in the maker panel.
    m_updatesLink = linkLabel("updatesLink", QStringLiteral("Check For Software Updates"), AboutLinks::Updates);
    auto *makerLines = new QVBoxLayout(maker);
    for (QLabel *line : {m_makerLabel, m_addressLine1Label, m_addressLine2Label, m_phoneLabel})
        makerLines->addWidget(line);
    makerLines->addSpacing(6);
    for (QLabel *link : {m_webLink, m_emailLink})
        makerLines->addWidget(link);

    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setAccessibleName(QStringLiteral("OK"));
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &QWidget::close);
    // Escape is the box's cancel: it closes the box as OK does.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, m_okButton, &QPushButton::click);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_updatesLink, 0, Qt::AlignVCenter);
    bottom->addStretch();
    bottom->addWidget(m_okButton);

    auto *layout = new QVBoxLayout(this);
    // The box takes the size of its contents' size hints and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_logo, 0, Qt::AlignHCenter);
    layout->addSpacing(6);
    for (QLabel *line : {m_productName, m_versionLabel, m_platformLabel, m_copyrightLabel})
        layout->addWidget(line, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(maker);
    layout->addSpacing(4);
    layout->addLayout(bottom);

    // Pointer movement anywhere in the box is watched: over a link it lights that link,
    // elsewhere it puts the links back to normal.
    watchPointer(this, this);
    // Paints the starting colours: no link is lit yet, so all three begin navy.
    applyColours();
    m_okButton->setFocus();
}

QLabel *AboutBox::linkLabel(const char *name, const QString &text, AboutLinks::Link link)
{
    auto *label = textLabel(this, name, text);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    font.setUnderline(true);
    label->setFont(font);
    // The tooltip shows the address the link opens.
    label->setToolTip(linkTarget(link));
    label->setCursor(Qt::PointingHandCursor);
    // Reached with Tab and opened with Enter or Space, as well as with the mouse.
    label->setFocusPolicy(Qt::TabFocus);
    // Lets eventFilter tell which link, if any, an event's watched object is.
    m_linkOf.insert(label, link);
    return label;
}

QString AboutBox::linkTarget(AboutLinks::Link link) const
{
    // The e-mail link gets a mailto: prefix so the shell treats it as a mail address; LinkCount
    // stands for no link and gives an empty string.
    switch (link) {
    case AboutLinks::Updates:
        return MakerInfo::UpdatePage;
    case AboutLinks::EMail:
        return QStringLiteral("mailto:") + MakerInfo::EMail;
    case AboutLinks::WebSite:
        return MakerInfo::WebSite;
    case AboutLinks::LinkCount:
        break;
    }
    return QString();
}

QLabel *AboutBox::linkLabelOf(AboutLinks::Link link) const
{
    // LinkCount has no label and gives null; applyColours only asks for the three real links.
    switch (link) {
    case AboutLinks::Updates:
        return m_updatesLink;
    case AboutLinks::EMail:
        return m_emailLink;
    case AboutLinks::WebSite:
        return m_webLink;
    case AboutLinks::LinkCount:
        break;
    }
    return nullptr;
}

void AboutBox::runLoadStep()
{
    m_versionLabel->setText(ProductInfo::versionLine(VersionMajor, VersionMinor, VersionRevision));
    // Kept in step with the text, because textLabel set the accessible name from the empty
    // placeholder.
    m_versionLabel->setAccessibleName(m_versionLabel->text());
}

void AboutBox::openLink(AboutLinks::Link link)
{
    // Whether the shell could open it is not reported: the box stays as it is.
    m_context.services.shell->openAddress(linkTarget(link));
}

void AboutBox::resetLinkColors()
{
    m_links.resetLinkColors();
    applyColours();
}

void AboutBox::applyColours()
{
    // Walks each real link from 0 up to LinkCount; with EMail lit, for example, the e-mail label
    // turns dark red while the updates and web labels stay navy.
    for (int link = 0; link < AboutLinks::LinkCount; ++link)
        setTextColour(linkLabelOf(AboutLinks::Link(link)), m_links.colour(AboutLinks::Link(link)));
}

bool AboutBox::eventFilter(QObject *watched, QEvent *event)
{
    // Looked up once for every event type; cend means the watched object is not a link label.
    const auto link = m_linkOf.constFind(watched);
    switch (event->type()) {
    case QEvent::MouseMove:
        if (link != m_linkOf.cend())
            m_links.pointerOverLink(*link);
        else
            m_links.resetLinkColors();
        applyColours();
        // Handled here: the box's own background must not see it and reset the links.
        if (static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton)
            return true;
        break;
    case QEvent::MouseButtonRelease: {
        if (link == m_linkOf.cend())
            break;
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Only a left-button release still inside the label opens it, so pressing on a link and
        // dragging off it before releasing opens nothing.
        if (mouse->button() == Qt::LeftButton
            && static_cast<QWidget *>(watched)->rect().contains(mouse->position().toPoint())) {
            openLink(*link);
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        if (link == m_linkOf.cend())
            break;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            openLink(*link);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void AboutBox::mouseMoveEvent(QMouseEvent *event)
{
    // A move that reaches the box itself, over no link, puts every link back to navy before the
    // normal handling.
    resetLinkColors();
    QWidget::mouseMoveEvent(event);
}

} // namespace zerith
