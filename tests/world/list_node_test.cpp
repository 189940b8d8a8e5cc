// The intrusive list node: appends at the tail, unlinks found from the head, counts.
#include "world/list_node.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The nodes live on the stack in most of these tests. That works because the list only links them:
// neither appending nor unlinking takes ownership or deletes.
struct Node : cListNode {
    explicit Node(i32 i) { id = i; }
};

// This follows next links only, so a broken prev link would not show here and has to be checked on
// its own.
std::vector<i32> ids(const cListNode* head) {
    std::vector<i32> out;
    for (const cListNode* n = head; n; n = n->next) out.push_back(n->id);
    return out;
}

} // namespace

TEST(ListNode, AppendToEmptyMakesTheHeadWithNoLinks) {
    cListNode* head = nullptr;
    Node a(1);
    // The head is passed by address because appending to an empty list has to set it. The null
    // result says there was no tail before.
    EXPECT_EQ(a.append_to(&head), nullptr);
    EXPECT_EQ(head, &a);
    EXPECT_EQ(a.next, nullptr);
    EXPECT_EQ(a.prev, nullptr);
}

TEST(ListNode, AppendReturnsTheFormerTailAndKeepsOrder) {
    cListNode* head = nullptr;
    Node a(1), b(2), c(3);
    a.append_to(&head);
    EXPECT_EQ(b.append_to(&head), &a);
    EXPECT_EQ(c.append_to(&head), &b);
    EXPECT_EQ(ids(head), (std::vector<i32>{1, 2, 3}));
    EXPECT_EQ(c.prev, &b);
    EXPECT_EQ(b.prev, &a);
}

TEST(ListNode, UnlinkCases) {
    struct Case {
        const char* name;
        // The index counts from 0 and the ids from 1, so removing index 1 of three takes out id 2
        // and leaves 1 and 3.
        int remove; // index into a list of n nodes
        int n;
        std::vector<i32> left;
    };
    const Case cases[] = {
        {"only node", 0, 1, {}},
        {"head of two", 0, 2, {2}},
        {"middle of three", 1, 3, {1, 3}},
        {"tail of three", 2, 3, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<Node>> nodes;
        cListNode* head = nullptr;
        for (int i = 0; i < c.n; ++i) nodes.push_back(std::make_unique<Node>(i + 1));
        for (auto& n : nodes) n->append_to(&head);
        Node& gone = *nodes[c.remove];
        // Both links are noted before the unlinking, to compare with what the removed node holds
        // afterwards.
        cListNode* old_next = gone.next;
        cListNode* old_prev = gone.prev;
        gone.unlink_from(&head);
        EXPECT_EQ(ids(head), c.left);
        // Removing the only node leaves a null head, which has no prev to look at.
        if (head) {
            EXPECT_EQ(head->prev, nullptr);
        }
        // Each neighbour must point back at its predecessor, which shows that the gap was closed
        // in both directions.
        for (cListNode* n = head; n && n->next; n = n->next) EXPECT_EQ(n->next->prev, n);
        // The unlinked node keeps its links so that a walk can step on.
        EXPECT_EQ(gone.next, old_next);
        EXPECT_EQ(gone.prev, old_prev);
    }
}

TEST(ListNode, UnlinkingTheNodeAWalkStandsOnLetsTheWalkGoOn) {
    cListNode* head = nullptr;
    Node a(1), b(2), c(3);
    a.append_to(&head);
    b.append_to(&head);
    c.append_to(&head);
    std::vector<i32> seen;
    // The step reads n->next after n has left the list. If unlinking cleared that link, the walk
    // would stop after the first node and seen would hold only 1.
    for (cListNode* n = head; n; n = n->next) {
        seen.push_back(n->id);
        n->unlink_from(&head);
    }
    EXPECT_EQ(seen, (std::vector<i32>{1, 2, 3}));
    EXPECT_EQ(head, nullptr);
}

TEST(ListNode, Counts) {
    EXPECT_EQ(cListNode::count_list(nullptr), 0u);
    cListNode* head = nullptr;
    Node a(1), b(2), c(3);
    a.append_to(&head);
    b.append_to(&head);
    c.append_to(&head);
    EXPECT_EQ(head->count(), 3u);
    // Counting starts at the node it is called on and runs to the tail, so the last node counts 1.
    // The static form also takes a null head.
    EXPECT_EQ(c.count(), 1u);
    EXPECT_EQ(cListNode::count_list(head), 3u);
}

TEST(ListNode, UnlinkingANodeOfAnotherListChangesNothing) {
    cListNode* one = nullptr;
    cListNode* two = nullptr;
    Node a(1), b(2);
    a.append_to(&one);
    b.append_to(&two);
    // The search from the head of list one does not find b, so a must stay where it is.
    b.unlink_from(&one);
    EXPECT_EQ(ids(one), (std::vector<i32>{1}));
}
