// cList: the engine's general list of pointers, a circular doubly linked list whose head is the
// sentinel, with one built-in cursor. A node owns its data (freed with the node) or borrows it.
//
// Walks: first() then next() until null. There is one cursor, so a nested walk over the same
// list goes between save_cursor() and restore_cursor(). Removing the node a walk (or a saved
// cursor) stands on is safe: the walk's next() goes on with the node after the removed one,
// and answers null when the removed node was the last.
#pragma once

#include "engine/platform/types.h"

// Set in ListItem::flags when the node borrows its data.
constexpr u32 LIST_ITEM_BORROWED = 0x1;

struct ListItem {
    void* data = nullptr;
    ListItem* prev = nullptr;
    ListItem* next = nullptr;
    u32 flags = 0;
};

class cList {
  public:
    cList();
    // Frees every node and the data of every node that owns it.
    ~cList();
    cList(const cList&) = delete;
    cList& operator=(const cList&) = delete;

    // Appends a node at the end. Owned data must be a byte array from new[] (str_dup gives
    // one); it is freed with delete[]. False when the node cannot be allocated (owned data
    // then stays the caller's).
    bool append(void* data, bool borrowed);
    // Appends a node owning a new heap copy of size bytes of data; false, with nothing
    // appended and nothing leaked, when an allocation fails.
    bool append_copy(const void* data, size_t size);
    // Appends a node that borrows the data.
    bool append_ref(void* data);
    // Removes the first node whose data pointer is data (nothing when none), freeing owned data.
    void remove(const void* data);
    // Whether a node holds exactly this pointer; the cursor is left on it (on no element when
    // there is none).
    bool contains(const void* data);

    // Move the cursor to the first or last node and answer its data; null, with the cursor on
    // no element, when the list is empty.
    void* first();
    void* last();
    // Move the cursor one node on or back and answer its data. At the end (or the start), or
    // with the cursor on no element, they answer null and the cursor stays.
    void* next();
    void* prev();
    // Moves the cursor to the node at a zero-based index and answers its data; null (cursor on
    // no element) when the index is negative or not below the count.
    void* nth(i32 index);
    // The number of nodes; leaves the cursor on no element.
    u32 count();

    void save_cursor();
    // When a cursor was saved, the cursor returns to it and the answer is its node (the head
    // itself when the saved cursor stood on no element); otherwise null and the cursor stays.
    ListItem* restore_cursor();

    // Sorts the data as zero-terminated strings compared without regard to ASCII case:
    // ascending for order > 0, descending for order < 0, unchanged for 0. A stable bubble sort
    // that moves data (with its ownership flag) between the nodes, which stay in place.
    void sort_by_string(i32 order);

  private:
    ListItem* find(const void* data);
    // Where a cursor standing on the removed node n goes: the next node, marked as reached.
    void step_off(ListItem* n, ListItem** cursor, bool* advanced);
    void free_node(ListItem* n);

    ListItem m_head; // sentinel: m_head.next is the first node, m_head.prev the last
    ListItem* m_cursor;
    ListItem* m_saved = nullptr;
    // Set when the cursor was moved onto the node after a removed one: the next next() answers
    // that node instead of stepping past it.
    bool m_advanced = false;
    bool m_saved_advanced = false;
};
