// The about box's logic: link colours as the pointer moves, and its version and platform
// lines.

#include "help/AboutLinks.h"
#include "base/ProductInfo.h"

#include <gtest/gtest.h>

using namespace zerith;

TEST(AboutLinks, OnlyTheLinkUnderThePointerIsLit)
{
    AboutLinks links;
    for (int link = 0; link < AboutLinks::LinkCount; ++link)
        EXPECT_EQ(links.colour(AboutLinks::Link(link)), LinkNavy);

    links.pointerOverLink(AboutLinks::Updates);
    EXPECT_EQ(links.colour(AboutLinks::Updates), LinkDarkRed);
    // Straight from the updates link onto the e-mail link: only the e-mail link is lit.
    links.pointerOverLink(AboutLinks::EMail);
    EXPECT_EQ(links.colour(AboutLinks::Updates), LinkNavy);
    EXPECT_EQ(links.colour(AboutLinks::EMail), LinkDarkRed);
    EXPECT_EQ(links.colour(AboutLinks::WebSite), LinkNavy);
    // Moving over the same link keeps it lit.
    links.pointerOverLink(AboutLinks::EMail);
    EXPECT_EQ(links.colour(AboutLinks::EMail), LinkDarkRed);
    // Anything else: every link back to navy.
    links.resetLinkColors();
    for (int link = 0; link < AboutLinks::LinkCount; ++link)
        EXPECT_EQ(links.colour(AboutLinks::Link(link)), LinkNavy);
    EXPECT_EQ(LinkNavy, 0x800000u);
    EXPECT_EQ(LinkDarkRed, 0x0000C0u);
}

TEST(AboutLinks, VersionAndPlatformLines)
{
    EXPECT_EQ(ProductInfo::versionLine(3, 1, 9), QStringLiteral("Version 3.1.9"));
    EXPECT_EQ(ProductInfo::versionLine(3, 1, 0), QStringLiteral("Version 3.1.0"));
    EXPECT_EQ(ProductInfo::versionLine(10, 0, 12), QStringLiteral("Version 10.0.12"));
    const QString platform = ProductInfo::platformLine();
    EXPECT_TRUE(platform.startsWith(QLatin1String("for "))) << platform.toStdString();
    EXPECT_GT(platform.size(), 4);
    EXPECT_FALSE(platform.contains(QLatin1String("Windows 95")));
}
