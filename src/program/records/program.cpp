// The end of the program's state: the buffers and list entries go back to the heap.
#include "program/records/program.h"

#include "pc/runtime/heap.h"

Program::~Program() {
    for (FileEntry*& e : list.entries) {
        heap_delete(m.heap, e);
        e = nullptr;
    }
    heap_free(m.heap, load_buffer, load_size);
    heap_free(m.heap, render_buffer, render_size);
    heap_free(m.heap, list_screen, kListScreenSize);
}
