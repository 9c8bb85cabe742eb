/*
 * Checks how serial port names are handled: COM names are read as port numbers, a port number is
 * turned back into a COM name, and a port is mapped to a device path. Each test sets up its cases
 * and compares what SerialPortNames returns.
 */
#include "platform/SerialPortNames.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zerith;

TEST(SerialPortNames, PortNumbersAreReadFromComNames)
{
    // Only COM1 to COM30 count, in any letter case; a leading zero, a sign, extra characters or
    // another prefix give no number.
    const struct
    {
        const char *name;
        std::optional<int> number;
    } cases[] = {
        {"COM1", 1},
        {"COM30", 30},
        {"com7", 7},
        {"COM0", std::nullopt},
        {"COM31", std::nullopt},
        {"COM07", std::nullopt},
        {"COM", std::nullopt},
        {"COM3x", std::nullopt},
        {"/dev/ttyS0", std::nullopt},
        {"COM-1", std::nullopt},
        {"COM100", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SerialPortNames::portNumber(QString::fromLatin1(c.name)), c.number) << c.name;
    EXPECT_EQ(SerialPortNames::portName(12), QStringLiteral("COM12"));
}

TEST(SerialPortNames, AnEntryInTheWorkingFolderComesBeforeTheStandardDevice)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    // An entry named COM3 in the folder; its target does not affect the result.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), folder.filePath(QStringLiteral("COM3"))));
    // A link to nothing is still the user's choice: opening it reports the missing device.
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("gone")), folder.filePath(QStringLiteral("COM4"))));

    EXPECT_EQ(SerialPortNames::devicePath(3, folder), folder.filePath(QStringLiteral("COM3")));
    EXPECT_EQ(SerialPortNames::devicePath(4, folder), folder.filePath(QStringLiteral("COM4")));
    // With no entry in the folder, COMn maps to /dev/ttyS(n-1): COM1 gives ttyS0 and COM30 gives
    // ttyS29.
    EXPECT_EQ(SerialPortNames::devicePath(1, folder), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(SerialPortNames::devicePath(30, folder), QStringLiteral("/dev/ttyS29"));

    EXPECT_EQ(SerialPortNames::devicePath(QStringLiteral("COM3"), folder), folder.filePath(QStringLiteral("COM3")));
    // An absolute path comes back unchanged.
    EXPECT_EQ(SerialPortNames::devicePath(QStringLiteral("/dev/ttyUSB0"), folder), QStringLiteral("/dev/ttyUSB0"));
    // Any other name is a path from the working folder, never a device under /dev.
    EXPECT_EQ(SerialPortNames::devicePath(QStringLiteral("ttyA"), folder), folder.filePath(QStringLiteral("ttyA")));
}
