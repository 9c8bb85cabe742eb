// A second program appending to a database as the program does, for the tests that kill it
// at random moments or run several of it at once.
//
//     append_records FILE TAG COUNT SIZE
//
// Appends COUNT records (0: until killed), each one line "TAG-n," followed by SIZE copies of
// TAG's first letter, with the title lines "Title One" and "Title Two" for a new file. Goes
// on after a failed append; exits 1 when any failed, 0 when all were added, 2 on bad usage.
// With APPEND_RECORDS_START_AT set (milliseconds since the epoch), waits for that moment
// before the first append, so that several of it start appending together.

#include "files/TextFile.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdlib>
#include <thread>

int main(int argc, char **argv)
{
    if (argc != 5)
        return 2;
    const QString file = QString::fromLocal8Bit(argv[1]);
    const QString tag = QString::fromLocal8Bit(argv[2]);
    const long count = std::strtol(argv[3], nullptr, 10);
    const long size = std::strtol(argv[4], nullptr, 10);
    if (tag.isEmpty() || count < 0 || size < 0)
        return 2;
    const QString filler(qsizetype(size), tag.front());
    const QStringList title {QStringLiteral("Title One"), QStringLiteral("Title Two")};
    const qint64 startAt = qgetenv("APPEND_RECORDS_START_AT").toLongLong();
    const qint64 wait = startAt - QDateTime::currentMSecsSinceEpoch();
    if (wait > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    bool failed = false;
    for (long n = 1; count == 0 || n <= count; ++n) {
        const QString record = tag + u'-' + QString::number(n) + u',' + filler;
        if (!zerith::appendTextFile(file, {record}, title))
            failed = true;
    }
    return failed ? 1 : 0;
}
