#pragma once
// llvmpipe frees and re-faults tens of kilobytes of per-frame state at every
// flush unless the heap keeps its memory: asks the C library to hold on to it.
// Does nothing where the C library has no such knobs.
void KeepHeapMemory();
