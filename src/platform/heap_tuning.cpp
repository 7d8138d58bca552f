/*
 * On glibc, raises the trim threshold, top padding and mmap threshold so that freed heap memory
 * stays with the process; elsewhere it does nothing.
 */
#include "platform/heap_tuning.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void KeepHeapMemory()
{
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    mallopt(M_TOP_PAD, 64 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
#endif
}
