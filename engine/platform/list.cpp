// cList: nodes in one ring through the sentinel head, with a cursor that survives removals.
#include "engine/platform/list.h"

#include <cstring>
#include <new>

namespace {
char fold(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// <0, 0, >0 as a is below, equal to or above b; null reads as "".
int compare_folded(const void* a, const void* b) {
    // A null pointer sorts together with the empty string, ahead of all other text.
    const char* s = a ? static_cast<const char*>(a) : "";
    const char* t = b ? static_cast<const char*>(b) : "";
    for (;; ++s, ++t) {
        // Comparing as unsigned char puts bytes above 127 after ASCII, whether or not plain char
        // is signed.
        unsigned char x = static_cast<unsigned char>(fold(*s));
        unsigned char y = static_cast<unsigned char>(fold(*t));
        if (x != y) return x < y ? -1 : 1;
        // The bytes are equal here, so a zero means both strings ended together. A shorter prefix
        // has already lost above: "ab" against "abc" compares 0 with 'c' and gives -1.
        if (x == 0) return 0;
    }
}
} // namespace

cList::cList() : m_cursor(&m_head) {
    // An empty list is the head linked to itself, so linking and unlinking need no null checks.
    m_head.prev = m_head.next = &m_head;
}

cList::~cList() {
    ListItem* n = m_head.next;
    while (n != &m_head) {
        // The link must be read before free_node deletes the node that holds it.
        ListItem* next = n->next;
        free_node(n);
        n = next;
    }
}

void cList::free_node(ListItem* n) {
    if (!(n->flags & LIST_ITEM_BORROWED)) delete[] static_cast<char*>(n->data);
    delete n;
}

bool cList::append(void* data, bool borrowed) {
    ListItem* n = new (std::nothrow) ListItem;
    if (!n) return false;
    n->data = data;
    n->flags = borrowed ? LIST_ITEM_BORROWED : 0;
    // The new node takes its links while m_head.prev is still the old last node. In an empty list
    // that is the head itself, so the next step sets m_head.next.
    n->prev = m_head.prev;
    n->next = &m_head;
    m_head.prev->next = n;
    m_head.prev = n;
    return true;
}

bool cList::append_copy(const void* data, size_t size) {
    if (!data && size) return false;
    char* copy = new (std::nothrow) char[size];
    if (!copy) return false;
    if (size) std::memcpy(copy, data, size);
    // A failed append leaves the copy with this function, which must free it.
    if (!append(copy, false)) {
        delete[] copy;
        return false;
    }
    return true;
}

bool cList::append_ref(void* data) {
    return append(data, true);
}

ListItem* cList::find(const void* data) {
    for (ListItem* n = m_head.next; n != &m_head; n = n->next)
        if (n->data == data) return n;
    return nullptr;
}

void cList::step_off(ListItem* n, ListItem** cursor, bool* advanced) {
    if (*cursor != n) return;
    if (n->next == &m_head) {
        *cursor = &m_head;
        *advanced = false;
    } else {
        *cursor = n->next;
        *advanced = true;
    }
}

void cList::remove(const void* data) {
    ListItem* n = find(data);
    if (!n) return;
    // Both cursors must move while n->next is still readable and before the node is freed;
    // otherwise a walk would continue from deleted memory.
    step_off(n, &m_cursor, &m_advanced);
    if (m_saved) step_off(n, &m_saved, &m_saved_advanced);
    n->prev->next = n->next;
    n->next->prev = n->prev;
    free_node(n);
}

bool cList::contains(const void* data) {
    ListItem* n = find(data);
    m_cursor = n ? n : &m_head;
    m_advanced = false;
    return n != nullptr;
}

void* cList::first() {
    m_cursor = m_head.next;
    m_advanced = false;
    return m_cursor == &m_head ? nullptr : m_cursor->data;
}

void* cList::last() {
    m_cursor = m_head.prev;
    m_advanced = false;
    return m_cursor == &m_head ? nullptr : m_cursor->data;
}

void* cList::next() {
    if (m_cursor == &m_head) return nullptr;
    // With A, B, C and the cursor on B, removing B puts the cursor on C with the flag set. This
    // call answers C without moving, and the following one answers null.
    if (m_advanced) {
        m_advanced = false;
        return m_cursor->data;
    }
    if (m_cursor->next == &m_head) return nullptr;
    m_cursor = m_cursor->next;
    return m_cursor->data;
}

void* cList::prev() {
    if (m_cursor == &m_head || m_cursor->prev == &m_head) return nullptr;
    // After a removal the cursor already stands one past the removed node; the node before
    // the removed one is still m_cursor->prev.
    m_advanced = false;
    m_cursor = m_cursor->prev;
    return m_cursor->data;
}

void* cList::nth(i32 index) {
    m_advanced = false;
    m_cursor = &m_head;
    if (index < 0) return nullptr;
    ListItem* n = m_head.next;
    for (i32 i = 0; i < index && n != &m_head; ++i) n = n->next;
    if (n == &m_head) return nullptr;
    m_cursor = n;
    return n->data;
}

u32 cList::count() {
    u32 c = 0;
    for (ListItem* n = m_head.next; n != &m_head; n = n->next) ++c;
    m_cursor = &m_head;
    m_advanced = false;
    return c;
}

void cList::save_cursor() {
    m_saved = m_cursor;
    m_saved_advanced = m_advanced;
}

ListItem* cList::restore_cursor() {
    // m_saved is not cleared, so one save can be restored repeatedly, and remove() keeps adjusting
    // it.
    if (!m_saved) return nullptr;
    m_cursor = m_saved;
    m_advanced = m_saved_advanced;
    return m_cursor;
}

void cList::sort_by_string(i32 order) {
    if (order == 0 || m_head.next == &m_head || m_head.next->next == &m_head) return;
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        // Each pass swaps neighbours that are out of order, and passes repeat until one makes no
        // swap. Cursors stay on their nodes, so the data under them may change.
        for (ListItem* a = m_head.next; a->next != &m_head; a = a->next) {
            ListItem* b = a->next;
            int c = compare_folded(b->data, a->data);
            // Strict comparisons leave equal strings alone, which keeps the sort stable and lets
            // the outer loop end.
            if ((order > 0 && c < 0) || (order < 0 && c > 0)) {
                void* d = a->data;
                a->data = b->data;
                b->data = d;
                // Ownership travels with the data, so mixed lists free each block exactly once.
                u32 f = a->flags;
                a->flags = b->flags;
                b->flags = f;
                exchanged = true;
            }
        }
    }
}
