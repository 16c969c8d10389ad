// The program's heap: blocks are counted against a budget, so that tests can make an
// allocation fail (the program then reports heap overflow).
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

struct Heap {
    std::size_t available = static_cast<std::size_t>(-1);
    std::size_t in_use = 0;
};

// A zeroed block of n bytes, or nullptr when the budget has no room.
uint8_t* heap_get(Heap& h, std::size_t n);
void heap_free(Heap& h, uint8_t* p, std::size_t n);

template <typename T> T* heap_new(Heap& h) {
    uint8_t* p = heap_get(h, sizeof(T));
    return p ? new (p) T{} : nullptr;
}
template <typename T> void heap_delete(Heap& h, T* p) {
    if (!p) return;
    p->~T();
    heap_free(h, reinterpret_cast<uint8_t*>(p), sizeof(T));
}
