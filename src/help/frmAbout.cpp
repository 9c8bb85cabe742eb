/*
 * The about box builds its logo, product lines, a framed block of the maker's details, three link
 * labels and an OK button in the constructor, and fills the version line later in runLoadStep.
 * Each link label is recorded in m_linkOf when linkLabel makes it, and eventFilter uses that map
 * to tell links from other widgets: pointer movement lights or resets links, while a left-button
 * release inside a link or Enter, Return or Space on it opens it. Link colours are kept by
 * m_links, and applyColours copies them onto the labels after each change. OpenLink hands the
 * link's address to the shell service.
 */
#include "help/frmAbout.h"

#include "Version.h"
#include "help/Configuration.h"
#include "platform/Services.h"
#include "platform/ShellService.h"
#include "shell/Artwork.h"
#include "shell/LabelColours.h"
#include "shell/ProductInfo.h"
#include "shell/WindowNames.h"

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

// The shown text also becomes the accessible name, so what is read aloud matches what is seen.
QLabel *textLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAccessibleName(text);
    return label;
}

} // namespace

// applyColours runs only at the end, after Label1, Label7 and Label8 exist, because linkLabelOf
// returns those members.
frmAbout::frmAbout(AppContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
{
    setObjectName(WindowNames::About);
    setWindowTitle(QStringLiteral("About Veldrin ZRT"));
    setWindowIcon(QIcon(Artwork::logo(64)));

    ImgLogo = new QLabel(this);
    ImgLogo->setObjectName(QStringLiteral("ImgLogo"));
    ImgLogo->setPixmap(Artwork::makerLogo());
    ImgLogo->setAccessibleName(MakerInfo::Name + QStringLiteral(" logo"));

    lblProductName = textLabel(this, "lblProductName", ProductInfo::ProductName);
    lblProductName->setStyleSheet(QStringLiteral("font-family: Arial; font-size: 20pt; font-weight: bold;"));
    // Left empty here and filled by runLoadStep.
    lblVersion = textLabel(this, "lblVersion", QString());
    lblVersion->setStyleSheet(QStringLiteral("font-family: Arial; font-size: 12pt; font-weight: bold;"));
    lblPlatform = textLabel(this, "lblPlatform", ProductInfo::platformLine());
    lblCopyright = textLabel(this, "lblCopyright", ProductInfo::NoticeLine);

    auto *maker = new QFrame(this);
    maker->setObjectName(QStringLiteral("fraMaker"));
    maker->setFrameShape(QFrame::StyledPanel);
    Label12 = textLabel(maker, "Label12", MakerInfo::Name);
    Label12->setStyleSheet(QStringLiteral("font-weight: bold;"));
    Label11 = textLabel(maker, "Label11", MakerInfo::AddressLine1);
    Label10 = textLabel(maker, "Label10", MakerInfo::AddressLine2);
    Label9 = textLabel(maker, "Label9",
                       QStringLiteral("Telephone: %1    Fax: %2").arg(MakerInfo::Telephone, MakerInfo::Fax));
    // These labels are created with the box as parent; adding Label8 and Label7 to the frame's
    // layout below moves them into the frame, while Label1 goes to the bottom row.
    Label8 = linkLabel("Label8", QStringLiteral("Internet:  ") + MakerInfo::WebSite, AboutLinks::WebSite);
    Label7 = linkLabel("Label7", QStringLiteral("E-mail:  ") + MakerInfo::EMail, AboutLinks::EMail);
    Label1 = linkLabel("Label1", QStringLiteral("Check For Software Updates"), AboutLinks::Updates);
    auto *makerLines = new QVBoxLayout(maker);
    for (QLabel *line : {Label12, Label11, Label10, Label9})
        makerLines->addWidget(line);
    makerLines->addSpacing(6);
    for (QLabel *link : {Label8, Label7})
        makerLines->addWidget(link);

    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAccessibleName(QStringLiteral("OK"));
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
    // Escape is the box's cancel: it closes the box as OK does.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, Command1, &QPushButton::click);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Label1, 0, Qt::AlignVCenter);
    bottom->addStretch();
    bottom->addWidget(Command1);

    auto *layout = new QVBoxLayout(this);
    // The box takes the size its layout asks for and cannot be resized; it follows later text
    // changes such as the version line.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(ImgLogo, 0, Qt::AlignHCenter);
    layout->addSpacing(6);
    for (QLabel *line : {lblProductName, lblVersion, lblPlatform, lblCopyright})
        layout->addWidget(line, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(maker);
    layout->addSpacing(4);
    layout->addLayout(bottom);

    // Pointer movement anywhere in the box is watched: over a link it lights that link,
    // elsewhere it puts the links back to normal.
    watchPointer(this, this);
    applyColours();
    Command1->setFocus();
}

// Registering the label in m_linkOf is what makes eventFilter treat it as a link; the tooltip
// shows the address it opens.
QLabel *frmAbout::linkLabel(const char *name, const QString &text, AboutLinks::Link link)
{
    auto *label = textLabel(this, name, text);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    font.setUnderline(true);
    label->setFont(font);
    label->setToolTip(linkTarget(link));
    label->setCursor(Qt::PointingHandCursor);
    // Reached with Tab and opened with Enter or Space, as well as with the mouse.
    label->setFocusPolicy(Qt::TabFocus);
    m_linkOf.insert(label, link);
    return label;
}

// The e-mail address gets a "mailto:" prefix so the shell opens it as mail. LinkCount is not a
// link and gives an empty string.
QString frmAbout::linkTarget(AboutLinks::Link link) const
{
    switch (link) {
    case AboutLinks::Updates: return MakerInfo::UpdatePage;
    case AboutLinks::EMail: return QStringLiteral("mailto:") + MakerInfo::EMail;
    case AboutLinks::WebSite: return MakerInfo::WebSite;
    case AboutLinks::LinkCount: break;
    }
    return QString();
}

// applyColours loops only from 0 to LinkCount - 1, so the nullptr case is not reached from it.
QLabel *frmAbout::linkLabelOf(AboutLinks::Link link) const
{
    switch (link) {
    case AboutLinks::Updates: return Label1;
    case AboutLinks::EMail: return Label7;
    case AboutLinks::WebSite: return Label8;
    case AboutLinks::LinkCount: break;
    }
    return nullptr;
}

// The accessible name is set again because textLabel took it from the empty text at construction.
void frmAbout::runLoadStep()
{
    lblVersion->setText(ProductInfo::versionLine(VersionMajor, VersionMinor, VersionRevision));
    lblVersion->setAccessibleName(lblVersion->text());
}

void frmAbout::OpenLink(AboutLinks::Link link)
{
    // Whether the shell could open it is not reported: the box stays as it is.
    m_context.services.shell->openAddress(linkTarget(link));
}

// Applying the colours straight after the reset makes the labels show the reset state at once.
void frmAbout::ResetLinkColors()
{
    m_links.ResetLinkColors();
    applyColours();
}

void frmAbout::applyColours()
{
    for (int link = 0; link < AboutLinks::LinkCount; ++link)
        setTextColour(linkLabelOf(AboutLinks::Link(link)), m_links.colour(AboutLinks::Link(link)));
}

// The watched object is looked up once; for anything that is not a link label, link is cend and
// only the MouseMove reset applies. Events not handled here go on to QWidget::eventFilter.
bool frmAbout::eventFilter(QObject *watched, QEvent *event)
{
    const auto link = m_linkOf.constFind(watched);
    switch (event->type()) {
    case QEvent::MouseMove:
        if (link != m_linkOf.cend())
            m_links.pointerOverLink(*link);
        else
            m_links.ResetLinkColors();
        applyColours();
        // Handled here: the box's own background must not see it and reset the links.
        if (static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton)
            return true;
        break;
    case QEvent::MouseButtonRelease: {
        if (link == m_linkOf.cend())
            break;
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The release position is relative to the watched label, so a press that is dragged off
        // the label before release does not open it.
        if (mouse->button() == Qt::LeftButton
            && static_cast<QWidget *>(watched)->rect().contains(mouse->position().toPoint())) {
            OpenLink(*link);
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        if (link == m_linkOf.cend())
            break;
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Only key presses sent to a link label reach this check, which is the label that has
        // keyboard focus.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            OpenLink(*link);
            return true;
        }
        break;
    }
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

// Movement that reaches the box itself, such as a move with a button held that the filter let
// through, puts the links back to normal.
void frmAbout::mouseMoveEvent(QMouseEvent *event)
{
    ResetLinkColors();
    QWidget::mouseMoveEvent(event);
}

} // namespace zerith
