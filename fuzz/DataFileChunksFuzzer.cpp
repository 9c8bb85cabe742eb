// The loader read a few bytes at a time against the same bytes read at once (a differential
// target): whatever the input and wherever its line ends fall against the reads, both give
// the same readings, times, probes and headers, or the same refusal. The first two bytes of the
// input choose how many bytes a read hands out.

#include "datafile/DataFileLoader.h"
#include "tests/support/ChunkedDevice.h"

#include <QByteArray>

#include <cstdio>
#include <cstdlib>

using namespace zerith;

namespace {

void require(bool same, const char *what)
{
    if (!same) {
        fprintf(stderr, "chunked and whole reads differ: %s\n", what);
        abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const qint64 chunk = 1 + (data[0] | data[1] << 8) % 600;
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 2, qsizetype(size - 2));

    DataFileLoader whole;
    whole.setKeepsRecordDetails(true);
    const Result<void> wholeLoaded = whole.loadBytes(bytes);
    DataFileLoader pieces;
    pieces.setKeepsRecordDetails(true);
    test::ChunkedDevice device(bytes, chunk);
    const Result<void> piecesLoaded = pieces.loadDevice(device);

    require(bool(wholeLoaded) == bool(piecesLoaded), "whether the file loads");
    if (!wholeLoaded)
        require(wholeLoaded.failure().detail == piecesLoaded.failure().detail, "why it was refused");
    const DataFileContents &a = whole.contents();
    const DataFileContents &b = pieces.contents();
    require(a.rows == b.rows, "the readings");
    require(a.readingTimes == b.readingTimes, "the times");
    require(a.probeIds == b.probeIds, "the probes");
    require(a.instrumentType == b.instrumentType && a.probeType == b.probeType && a.probeLife == b.probeLife
                && a.probeId == b.probeId,
            "the last header");
    require(a.probeHeaders.size() == b.probeHeaders.size(), "the probes' headers");
    for (auto it = a.probeHeaders.cbegin(); it != a.probeHeaders.cend(); ++it) {
        const auto other = b.probeHeaders.constFind(it.key());
        require(other != b.probeHeaders.cend() && it->instrument == other->instrument
                    && it->probeLife == other->probeLife,
                "a probe's header");
    }
    return 0;
}
