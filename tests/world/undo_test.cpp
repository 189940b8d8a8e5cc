// The one-level undo: replacement, running once, integer targets, owned targets, and teardown.
#include "support/world_fixture.h"
#include "world/undo.h"
#include "world/world_globals.h"

#include <vector>

namespace {

using Undo = cWorldTest;

// Drives the single pending undo action with small handlers that log a number and their target
// here, so a test can tell which handler ran, how often and with what. Targets are either
// borrowed, with no deleter, or owned Removed objects whose destructor counts in g_deleted.
// Between them the two globals show that an owned object is freed exactly once, whether its action
// runs, is replaced or is dropped. They outlive a test, so each test begins with reset_log.
std::vector<std::pair<int, void*>> g_runs;
int g_deleted = 0;

i32 handler_a(void* t) {
    g_runs.push_back({1, t});
    return 0;
}
i32 handler_b(void* t) {
    g_runs.push_back({2, t});
    return 0;
}
struct Removed {
    ~Removed() { ++g_deleted; }
};
// Passed as the deleter of an owned target. It is for actions that are dropped or replaced; when
// an action runs, the handler takes the object over.
void delete_removed(void* t) {
    delete static_cast<Removed*>(t);
}
i32 put_back(void* t) {
    g_runs.push_back({3, t});
    delete static_cast<Removed*>(t); // stands for "back in the game"; here just freed
    return 0;
}
// A handler whose own work registers an action (a removal inside an undo).
i32 registering(void* t) {
    g_runs.push_back({4, t});
    // This registration happens while undo_last_action is still running, and carries an owned
    // object so that a leak would show in g_deleted.
    set_undo_action(new Removed, put_back, delete_removed);
    return 0;
}

void reset_log() {
    g_runs.clear();
    g_deleted = 0;
}

} // namespace

TEST_F(Undo, NothingPending) {
    reset_log();
    EXPECT_FALSE(undo_last_action());
    EXPECT_TRUE(g_runs.empty());
}

TEST_F(Undo, OnlyTheLastRegistrationRunsAndOnlyOnce) {
    reset_log();
    // Only the addresses matter; the handlers never read the targets.
    int a, b;
    set_undo_action(&a, handler_a);
    set_undo_action(&b, handler_b);
    EXPECT_TRUE(undo_last_action());
    ASSERT_EQ(g_runs.size(), 1u);
    EXPECT_EQ(g_runs[0].first, 2);
    EXPECT_EQ(g_runs[0].second, &b);
    EXPECT_FALSE(undo_last_action());
    EXPECT_EQ(g_undo_action, nullptr);
}

TEST_F(Undo, IntegerTargetsArriveExactly) {
    reset_log();
    set_undo_action(undo_int_target(3, 12340), handler_a);
    undo_last_action();
    ASSERT_EQ(g_runs.size(), 1u);
    // The value is floor * 100000 + amount: 3 * 100000 + 12340 = 312340.
    EXPECT_EQ(undo_int_value(g_runs[0].second), 312340);
}

TEST_F(Undo, IntegerTargetsKeepTheFloorWhateverTheAmount) {
    struct Case {
        i32 floor, amount;
    } cases[] = {{1, 0}, {3, 12340}, {1, 99999}, {1, 100000}, {2, 250000}, {3, 2147483647}, {1, -10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.floor << " " << c.amount);
        reset_log();
        set_undo_action(undo_int_target(c.floor, c.amount), handler_a);
        undo_last_action();
        ASSERT_EQ(g_runs.size(), 1u);
        EXPECT_EQ(undo_int_floor(g_runs[0].second), c.floor);
        EXPECT_EQ(undo_int_amount(g_runs[0].second), c.amount);
    }
}

TEST_F(Undo, AReplacedActionFreesTheObjectItOwnedAndBorrowedOnesStay) {
    reset_log();
    set_undo_action(new Removed, put_back, delete_removed);
    int placed;
    set_undo_action(&placed, handler_a); // borrowed
    // Counted as soon as the second action is registered, not at teardown.
    EXPECT_EQ(g_deleted, 1);
    set_undo_action(nullptr, handler_b);
    // Still 1, as the replaced action had no deleter and its target was left alone.
    EXPECT_EQ(g_deleted, 1);
    clear_undo_action();
}

TEST_F(Undo, RunningHandsTheOwnedObjectToTheHandler) {
    reset_log();
    set_undo_action(new Removed, put_back, delete_removed);
    EXPECT_TRUE(undo_last_action());
    EXPECT_EQ(g_deleted, 1); // once, by the handler
}

TEST_F(Undo, AHandlerThatRegistersLeavesNothingPending) {
    reset_log();
    set_undo_action(nullptr, registering);
    EXPECT_TRUE(undo_last_action());
    EXPECT_EQ(g_undo_action, nullptr);
    EXPECT_EQ(g_runs.size(), 1u);
    EXPECT_EQ(g_deleted, 1); // the removal registered inside the undo was dropped with its object
}

TEST_F(Undo, ADirectCallDropsTheActionOfItsTarget) {
    reset_log();
    Removed* r = new Removed;
    set_undo_action(r, put_back, delete_removed);
    drop_undo_for(r); // the tutorial takes it back itself
    put_back(r);
    EXPECT_EQ(g_undo_action, nullptr);
    // Exactly one deletion, made by put_back: drop_undo_for forgets the action without freeing the
    // target, which its caller is still about to use.
    EXPECT_EQ(g_deleted, 1);
    int other, unrelated;
    set_undo_action(&other, handler_a);
    drop_undo_for(&unrelated);
    EXPECT_NE(g_undo_action, nullptr);
    // The target is a local, so the action must not stay pending past the end of the test.
    clear_undo_action();
}

TEST_F(Undo, TheEndOfAGameDropsThePendingAction) {
    reset_log();
    set_undo_action(new Removed, put_back, delete_removed);
    replace_mall(nullptr);
    // The fixture's own pointer has to follow, or it would go on naming the mall that was
    // replaced.
    mall = nullptr;
    EXPECT_EQ(g_undo_action, nullptr);
    EXPECT_EQ(g_deleted, 1);
    EXPECT_FALSE(undo_last_action()); // 'U' in the next game does nothing
    EXPECT_TRUE(g_runs.empty());
}

TEST_F(Undo, ANewMallDropsThePendingAction) {
    reset_log();
    int placed;
    set_undo_action(&placed, handler_a);
    cMall* next = new cMall;
    next->map = new cMap(nullptr, 0, 0, 656, 600, MAP_SIZE, MAP_SIZE);
    replace_mall(next);
    mall = next;
    map = next->map;
    EXPECT_EQ(g_mall, next);
    EXPECT_EQ(g_map, next->map);
    // The pending target belonged to the old game, so the new mall must start with nothing to
    // undo.
    EXPECT_FALSE(undo_last_action());
}
