#pragma once

#include "datafile/DataFileLoader.h"
#include "support/ChunkedDevice.h"

#include <QByteArray>

#include <optional>
#include <string>

namespace zerith::test {

// Loads the bytes at once and `chunkBytes` at a time (the readings' times kept) and says what
// the two loads disagree on: whether the file loads and why not, the readings, their times, the
// probes, the last header and each probe's header. Nothing when they agree.
inline std::optional<std::string> chunkedLoadDifference(const QByteArray &bytes, qint64 chunkBytes)
{
    DataFileLoader whole;
    whole.setKeepsRecordDetails(true);
    const Result<void> wholeLoaded = whole.loadBytes(bytes);
    DataFileLoader pieces;
    pieces.setKeepsRecordDetails(true);
    ChunkedDevice device(bytes, chunkBytes);
    const Result<void> piecesLoaded = pieces.loadDevice(device);

    if (bool(wholeLoaded) != bool(piecesLoaded))
        return "whether the file loads";
    if (!wholeLoaded && wholeLoaded.failure().detail != piecesLoaded.failure().detail)
        return "why it was refused: " + wholeLoaded.failure().detail.toStdString() + " / "
               + piecesLoaded.failure().detail.toStdString();
    const DataFileContents &a = whole.contents();
    const DataFileContents &b = pieces.contents();
    if (a.rows != b.rows)
        return "the readings";
    if (a.readingTimes != b.readingTimes)
        return "the readings' times";
    if (a.probeIds != b.probeIds)
        return "the probes";
    if (a.instrumentType != b.instrumentType || a.probeType != b.probeType || a.probeLife != b.probeLife
        || a.probeId != b.probeId)
        return "the last header";
    if (a.probeHeaders.size() != b.probeHeaders.size())
        return "the probes' headers";
    for (auto it = a.probeHeaders.cbegin(); it != a.probeHeaders.cend(); ++it) {
        const auto other = b.probeHeaders.constFind(it.key());
        if (other == b.probeHeaders.cend() || it->instrument != other->instrument || it->probeLife != other->probeLife)
            return "the header of probe " + it.key().toStdString();
    }
    return std::nullopt;
}

} // namespace zerith::test
