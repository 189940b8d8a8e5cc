// The intrusive list node: tail appends and unlinks that walk from the head.
#include "world/list_node.h"

u32 cListNode::count() {
    // Not written as count_list(this): a member may assume a non-null this, and a body shared
    // with count_list would then lose its test for an empty list.
    u32 n = 1;
    for (const cListNode* p = next; p; p = p->next) ++n;
    return n;
}

u32 cListNode::count_list(const cListNode* head) {
    u32 n = 0;
    for (const cListNode* p = head; p; p = p->next) ++n;
    return n;
}

cListNode* cListNode::append_to(cListNode** head) {
    next = nullptr;
    if (!*head) {
        *head = this;
        prev = nullptr;
        return nullptr;
    }
    cListNode* tail = *head;
    while (tail->next) tail = tail->next;
    tail->next = this;
    prev = tail;
    return tail;
}

void cListNode::unlink_from(cListNode** head) {
    if (*head == this) {
        *head = next;
        if (next) next->prev = nullptr;
        return;
    }
    // The predecessor is found by the walk, not read from prev.
    cListNode* p = *head;
    while (p && p->next != this) p = p->next;
    if (!p) return; // not in this list
    p->next = next;
    if (next) next->prev = p;
}
