/*
 * Under AddressSanitizer, detected by Clang's feature test or GCC's macro, poisons or unpoisons a
 * byte range so that touching it is reported; in other builds the call does nothing.
 */
#include "platform/memory_pages.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEXILOR_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VEXILOR_ADDRESS_SANITIZER 1
#endif
#if defined(VEXILOR_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#endif

void MarkOffLimits(void* at, size_t bytes, bool offLimits)
{
#if defined(VEXILOR_ADDRESS_SANITIZER)
    if (offLimits) {
        ASAN_POISON_MEMORY_REGION(at, bytes);
    } else {
        ASAN_UNPOISON_MEMORY_REGION(at, bytes);
    }
#else
    (void)at, (void)bytes, (void)offLimits;
#endif
}
