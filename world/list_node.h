// The intrusive doubly linked node at the root of the game's object classes. A list is a plain
// head pointer (null when empty); there is no list object, tail pointer or stored length.
#pragma once

#include "engine/platform/types.h"

class cListNode {
  public:
    cListNode() = default;
    // Leaves the links alone: the owner unlinks a node before deleting it.
    virtual ~cListNode() = default;
    cListNode(const cListNode&) = delete;
    cListNode& operator=(const cListNode&) = delete;

    // Nodes from this one to the end of the list, this one included.
    virtual u32 count();
    // The length of the list at head; 0 for an empty list (a null head).
    static u32 count_list(const cListNode* head);

    // Links this node at the tail; answers the former tail, null when the list was empty.
    cListNode* append_to(cListNode** head);
    // Removes this node from the list. Its own next and prev stay as they were, so a walk that
    // unlinks the node it stands on can still step on through next.
    void unlink_from(cListNode** head);

    i32 id = 0; // set by the derived class
    cListNode* next = nullptr;
    cListNode* prev = nullptr;
};
