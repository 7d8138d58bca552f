#pragma once
// Memory straight from the system in whole pages, for buffers that are worth
// a huge page or that should be faulted in at once, and the marks that tell
// AddressSanitizer which bytes are off limits.
#include <cstddef>

struct PageBlock {
    char* start = nullptr;   // on the alignment asked for
    void* mapping = nullptr; // what was mapped, with the slack to align it
    size_t mappingBytes = 0;
};

// Maps `bytes` for reading and writing from an `alignment` boundary (a power
// of two, a multiple of the page size), advised to use huge pages where the
// system has them. False, leaving *block empty, where the system gives no
// such block (then the caller allocates as usual).
bool MapPageBlock(size_t bytes, size_t alignment, PageBlock* block);
void UnmapPageBlock(PageBlock* block);

// Makes the whole pages inside [start, start + bytes) present for writing in
// one call where the system can; elsewhere they fault in when first touched.
void PrefaultPages(void* start, size_t bytes);

// Under AddressSanitizer, marks [at, at + bytes) off limits (or usable
// again), so that a run into a guard page is reported; nothing otherwise.
void MarkOffLimits(void* at, size_t bytes, bool offLimits);
