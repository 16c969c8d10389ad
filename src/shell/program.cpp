// The end of the program's state: the buffers and list entries go back to the heap.
#include "shell/program.h"

#include "platform/heap.h"

Program::~Program() {
    for (FileEntry*& e : list.entries) {
        heap_delete(m.heap, e);
        e = nullptr;
    }
    heap_free(m.heap, load_buffer, 65001);
    heap_free(m.heap, render_buffer, 64000);
    heap_free(m.heap, list_screen, 4000);
}
