#include "platform/memory_pages.h"

// No mapping of our own here: the buffers come from the C++ heap.
bool MapPageBlock(size_t, size_t, PageBlock* block)
{
    *block = PageBlock{};
    return false;
}

void UnmapPageBlock(PageBlock* block)
{
    *block = PageBlock{};
}

void PrefaultPages(void*, size_t) {}
