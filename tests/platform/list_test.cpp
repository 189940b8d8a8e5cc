// cList: cursor rules of walks and removals, ownership of data, and the string sort.
#include "engine/platform/list.h"

#include "engine/platform/files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A list borrowing the given strings, in order.
struct Letters {
    std::vector<std::string> text;
    cList list;
    explicit Letters(std::initializer_list<const char*> items) {
        text.assign(items.begin(), items.end());
        for (std::string& s : text) EXPECT_TRUE(list.append_ref(s.data()));
    }
    void* at(size_t i) { return text[i].data(); }
};

std::string str(void* p) {
    return p ? static_cast<const char*>(p) : "(null)";
}

// Walks the whole list forwards into one string.
std::string walk(cList& l) {
    std::string out;
    for (void* p = l.first(); p; p = l.next()) out += str(p);
    return out;
}

TEST(List, EmptyList) {
    cList l;
    EXPECT_EQ(l.count(), 0u);
    EXPECT_EQ(l.first(), nullptr);
    EXPECT_EQ(l.last(), nullptr);
    EXPECT_EQ(l.next(), nullptr);
    EXPECT_EQ(l.prev(), nullptr);
    EXPECT_EQ(l.nth(0), nullptr);
    EXPECT_EQ(l.restore_cursor(), nullptr);
    l.remove(nullptr);
    l.sort_by_string(1);
    EXPECT_FALSE(l.contains(nullptr));
}

TEST(List, WalksStopAtTheEndsAndKeepTheCursor) {
    Letters t{"a", "b", "c"};
    cList& l = t.list;
    EXPECT_EQ(walk(l), "abc");
    EXPECT_EQ(l.next(), nullptr); // stays on the last node
    EXPECT_EQ(str(l.prev()), "b");
    EXPECT_EQ(str(l.last()), "c");
    EXPECT_EQ(str(l.prev()), "b");
    EXPECT_EQ(str(l.prev()), "a");
    EXPECT_EQ(l.prev(), nullptr); // stays on the first node
    EXPECT_EQ(str(l.next()), "b");

    EXPECT_EQ(str(l.nth(0)), "a");
    EXPECT_EQ(str(l.nth(2)), "c");
    EXPECT_EQ(l.nth(3), nullptr); // the count itself is past the end
    EXPECT_EQ(l.next(), nullptr); // and leaves the cursor on no element
    EXPECT_EQ(l.nth(-1), nullptr);
    EXPECT_EQ(l.prev(), nullptr);

    EXPECT_EQ(l.count(), 3u);
    EXPECT_EQ(l.next(), nullptr); // count leaves the cursor on no element

    EXPECT_TRUE(l.contains(t.at(1)));
    EXPECT_EQ(str(l.next()), "c"); // contains leaves the cursor on the node found
    std::string other = "b";
    EXPECT_FALSE(l.contains(other.data())); // pointer identity, not equal text
    EXPECT_EQ(l.next(), nullptr);
}

struct RemovalCase {
    const char* what;
    size_t cursor;  // node the walk stands on
    size_t removed; // node removed
    const char* then_next;
    const char* then_prev; // from the same state as then_next
};

TEST(List, RemovingUnderTheCursor) {
    const RemovalCase cases[] = {
        {"middle node under the cursor", 1, 1, "c", "a"},
        {"first node under the cursor", 0, 0, "b", "(null)"},
        {"last node under the cursor: no element", 2, 2, "(null)", "(null)"},
        {"another node before the cursor", 2, 0, "(null)", "b"},
        {"another node after the cursor", 0, 1, "c", "(null)"},
    };
    for (const RemovalCase& c : cases) {
        for (int prev_side = 0; prev_side < 2; ++prev_side) {
            Letters t{"a", "b", "c"};
            t.list.nth(static_cast<i32>(c.cursor));
            t.list.remove(t.at(c.removed));
            std::string got = str(prev_side ? t.list.prev() : t.list.next());
            EXPECT_EQ(got, prev_side ? c.then_prev : c.then_next)
                << c.what << (prev_side ? " (prev)" : " (next)");
        }
    }
}

TEST(List, WalkThatRemovesVisitsEveryNode) {
    Letters t{"a", "b", "c", "d", "e"};
    std::string seen;
    for (void* p = t.list.first(); p; p = t.list.next()) {
        seen += str(p);
        if (str(p) != "c") t.list.remove(p); // keep only c
    }
    EXPECT_EQ(seen, "abcde");
    EXPECT_EQ(walk(t.list), "c");
    t.list.first();
    t.list.remove(t.at(2));
    EXPECT_EQ(t.list.next(), nullptr);
    EXPECT_EQ(t.list.count(), 0u);
}

TEST(List, SavedCursorSurvivesANestedWalk) {
    Letters t{"a", "b", "c", "d"};
    cList& l = t.list;
    std::string pairs;
    for (void* p = l.first(); p; p = l.next()) {
        l.save_cursor();
        for (void* q = l.first(); q; q = l.next()) pairs += str(p) + str(q) + " ";
        EXPECT_NE(l.restore_cursor(), nullptr);
    }
    EXPECT_EQ(pairs, "aa ab ac ad ba bb bc bd ca cb cc cd da db dc dd ");

    // The inner walk removes the outer walk's node: the outer walk goes on after it.
    std::string outer;
    for (void* p = l.first(); p; p = l.next()) {
        outer += str(p);
        l.save_cursor();
        if (str(p) == "b" || str(p) == "d") l.remove(p);
        l.first();
        l.restore_cursor();
    }
    EXPECT_EQ(outer, "abcd");
    EXPECT_EQ(walk(l), "ac");

    // A saved "no element" restores to no element.
    l.count();
    l.save_cursor();
    l.first();
    EXPECT_NE(l.restore_cursor(), nullptr);
    EXPECT_EQ(l.next(), nullptr);
}

TEST(List, OwnedDataIsFreedAndBorrowedDataSurvives) {
    std::string borrowed = "kept";
    {
        cList l;
        ASSERT_TRUE(l.append_ref(borrowed.data()));
        ASSERT_TRUE(l.append(str_dup("owned"), false));
        const char bytes[] = {'x', 'y', '\0'};
        ASSERT_TRUE(l.append_copy(bytes, sizeof bytes));
        ASSERT_TRUE(l.append_copy(nullptr, 0));
        EXPECT_FALSE(l.append_copy(nullptr, 4));
        EXPECT_EQ(l.count(), 4u);
        EXPECT_NE(l.nth(2), bytes); // a copy, not the caller's bytes
        EXPECT_EQ(str(l.nth(2)), "xy");
        l.remove(l.nth(1)); // frees "owned" (the leak checker of the sanitizer build watches)
        l.remove(borrowed.data());
        EXPECT_EQ(l.count(), 2u);
        ASSERT_TRUE(l.append_ref(borrowed.data()));
    } // the rest is freed here
    EXPECT_EQ(borrowed, "kept");
}

TEST(List, SortByStringIgnoresCaseAndKeepsEqualOrder) {
    struct Case {
        i32 order;
        std::initializer_list<const char*> items;
        const char* want;
    } cases[] = {
        {1, {"b", "A", "c"}, "Abc"},
        {-1, {"b", "A", "c"}, "cbA"},
        {0, {"b", "A", "c"}, "bAc"},
        {5, {"z"}, "z"},
        {1, {"B", "b", "a", "A"}, "aABb"}, // equal strings are never exchanged
        {-1, {"B", "b", "a", "A"}, "BbaA"},
        {1, {"ab", "a", "", "[", "_"}, "[_aab"}, // folded to lower case, '[' and '_' come first
    };
    for (const Case& c : cases) {
        Letters t(c.items);
        t.list.sort_by_string(c.order);
        EXPECT_EQ(walk(t.list), c.want) << c.order;
    }
}

TEST(List, SortMovesOwnershipWithTheData) {
    std::string borrowed = "a";
    cList l;
    ASSERT_TRUE(l.append(str_dup("b"), false));
    ASSERT_TRUE(l.append_ref(borrowed.data()));
    l.sort_by_string(1);
    EXPECT_EQ(walk(l), "ab");
    l.remove(borrowed.data()); // must not free the borrowed string
    EXPECT_EQ(borrowed, "a");
}

} // namespace
