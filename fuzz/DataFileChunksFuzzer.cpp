// The loader read a few bytes at a time against the same bytes read at once (a differential
// target): whatever the input and wherever its line ends fall against the reads, both give
// the same readings, times, probes and headers, or the same refusal. The first two bytes of the
// input choose how many bytes a read hands out.

#include "support/ChunkedLoads.h"

#include <QByteArray>

#include <cstdio>
#include <cstdlib>

using namespace zerith;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const qint64 chunk = 1 + (data[0] | data[1] << 8) % 600;
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 2, qsizetype(size - 2));
    if (const std::optional<std::string> differs = test::chunkedLoadDifference(bytes, chunk)) {
        fprintf(stderr, "chunked and whole reads differ: %s\n", differs->c_str());
        abort();
    }
    return 0;
}
