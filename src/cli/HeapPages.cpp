#include "cli/HeapPages.h"

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace zerith {

namespace {

constexpr std::size_t MostFromHeap = 32 * 1024 * 1024;

} // namespace

void reuseLargeBlocks()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, int(MostFromHeap));
    mallopt(M_TRIM_THRESHOLD, int(2 * MostFromHeap));
#endif
}

void prepareHeap(std::size_t bytes)
{
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    // Large tables come from the heap as well (up to the largest threshold there is), and the
    // heap keeps what is freed rather than handing it back at once.
    if (bytes < 64 * 1024 || bytes >= MostFromHeap)
        return;
    reuseLargeBlocks();
    void *block = std::malloc(bytes);
    if (!block)
        return;
    constexpr std::uintptr_t LargePage = 2 * 1024 * 1024;
    const auto begin = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t from = (begin + LargePage - 1) & ~(LargePage - 1);
    const std::uintptr_t to = (begin + bytes) & ~(LargePage - 1);
    if (to <= from) {
        std::free(block);
        return;
    }
    madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
    // The small pages before the first large one are kept by the program, untouched, so that
    // the tables that come next start on a large page: the block shrinks to them in place,
    // the rest going back to the heap.
    constexpr std::uintptr_t ChunkHeader = 2 * sizeof(std::size_t);
    if (from - begin > 2 * ChunkHeader)
        block = std::realloc(block, from - begin - ChunkHeader);
    else
        std::free(block);
#else
    (void)bytes;
#endif
}

} // namespace zerith
