// The program's heap with its budget.
#include "pc/runtime/heap.h"

#include <cstring>

// Hands out zeroed blocks and moves their size between available and in_use, so heap_free needs
// the same n as heap_get.
uint8_t* heap_get(Heap& h, std::size_t n) {
    if (n > h.available) return nullptr;
    uint8_t* p = new (std::nothrow) uint8_t[n];
    if (!p) return nullptr;
    std::memset(p, 0, n);
    h.available -= n;
    h.in_use += n;
    return p;
}

void heap_free(Heap& h, uint8_t* p, std::size_t n) {
    if (!p) return;
    delete[] p;
    h.available += n;
    h.in_use -= n;
}
