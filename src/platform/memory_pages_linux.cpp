/*
 * Page blocks on Linux come from an anonymous private mmap with an alignment's slack, start
 * rounded up inside it and huge pages advised, and are freed by unmapping the whole mapping;
 * prefaulting asks the kernel to populate writable pages.
 */
#include "platform/memory_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

bool MapPageBlock(size_t bytes, size_t alignment, PageBlock* block)
{
    *block = PageBlock{};
    // Mapped with an alignment's slack, so that the block can start on one.
    const size_t mappingBytes = bytes + alignment;
    void* map = mmap(nullptr, mappingBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) return false;
    block->mapping = map;
    block->mappingBytes = mappingBytes;
    // With a 2 MiB alignment, a mapping at 0x7f0000100000 starts the block at 0x7f0000200000; at
    // most alignment - 1 bytes are skipped, so `bytes` still fit.
    block->start =
        reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(map) + alignment - 1) & ~uintptr_t(alignment - 1));
#if defined(MADV_HUGEPAGE)
    madvise(block->start, bytes, MADV_HUGEPAGE);
#endif
    return true;
}

void UnmapPageBlock(PageBlock* block)
{
    if (block->mapping) munmap(block->mapping, block->mappingBytes);
    *block = PageBlock{};
}

void PrefaultPages(void* start, size_t bytes)
{
#if defined(MADV_POPULATE_WRITE)
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    // Only whole pages inside the range are touched: first rounds up and end rounds down.
    const uintptr_t first = (reinterpret_cast<uintptr_t>(start) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(start) + bytes) & ~(page - 1);
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
    (void)start, (void)bytes;
#endif
}
