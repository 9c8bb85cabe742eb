#pragma once

#include <cstddef>

namespace zerith {

// Gets the next `bytes` of the heap ready for many small tables. On the virtual machines these
// programs run on, the first touch of each 4 KB page of new memory costs several microseconds,
// more than reading a line of a data file takes. The heap is grown by `bytes` at once and
// backed by 2 MB pages where the system offers them on request (one first touch for 512
// small pages), its first small pages made ready in one step; what the tables free stays
// with the program for the next ones. Does nothing where the system offers no such thing.
void prepareHeap(std::size_t bytes);

// Keeps blocks of up to 32 MB in the heap when they are freed, instead of handing each back to
// the system and touching new pages for the next one. For a command that repeats work on
// large blocks of much the same size: a register import builds each file's texts and the
// statement that sends them (a few hundred kilobytes each) file after file.
void reuseLargeBlocks();

} // namespace zerith
