// Lifts: access cells, walking paths, clones, records at their version gates, and the elevator
// car running up and down a shaft of our elevator model, driven by its animation's ends.
#include "objects_fixture.h"
#include "world/lift.h"

#include "engine/render/anim_player.h"
#include "engine/render/model.h"

#include <algorithm>
#include <memory>

namespace {

// Tests lifts from their geometry up to a running elevator. The fixture loads the catalogues,
// of_kind picks a template, and the tests work on clones that they own through unique_ptr. For the
// elevator, link_elevator_stacks joins lifts of one shaft and gives the car to the lowest; update
// then plays the animation, whose end events move car_state on through elevator_step. Linking must
// therefore follow set_position and come before the first update. The rider log is a global that
// outlives a test, so a test that reads it clears it first.
class LiftTest : public cObjectsTest {
  protected:
    // A null result means that no table failed; otherwise the fatal failure keeps the test body
    // from running.
    void SetUp() override { ASSERT_EQ(load_catalogues(), nullptr); }
    // Returns the first template of the kind in list order, or null when the catalogue has none.
    // The catalogue keeps the ownership, so callers clone it before they place it or run its car.
    cLift* of_kind(u8 kind) {
        for (cListNode* n = g_lift_catalogue; n; n = n->next)
            if (static_cast<cLift*>(n)->lift_kind == kind) return static_cast<cLift*>(n);
        return nullptr;
    }
};

// The rider callback receives only the lift, so the log it fills has to live outside the test.
std::vector<cLift*> g_rider_calls;
void record_riders(cListNode* lift) {
    g_rider_calls.push_back(static_cast<cLift*>(lift));
}

// True for the states in which the car counts as standing at a floor; arriving, leaving and away
// states give false. The numbers are written out, so they have to stay in step with the values of
// the CAR_ constants.
bool car_is_here(i32 state) {
    return state == 0 || state == 7 || state == 8 || state == 9 || state == 10 || state == 11;
}

} // namespace

// Places a lift at (10, 10) on floor 1 and compares its access cells. For stairs of two by two
// tiles at rotation 0, the lower cell is (11, 9) on floor 1 and the upper one is (10, 9) on floor
// 2, both one row before the footprint. For the escalator, the rows expect access_c to equal
// access_a.
TEST(LiftAccess, CellsByKindAndRotation) {
    struct Case {
        u8 kind;
        i32 rotation;
        std::vector<i32> a, b, c, d; // x, y, floor; empty: not checked
    } cases[] = {
        {LIFT_STAIRS, 0, {}, {}, {11, 9, 1}, {10, 9, 2}},
        {LIFT_STAIRS, 2, {}, {}, {10, 12, 1}, {11, 12, 2}},
        {LIFT_STAIRS, 1, {}, {}, {9, 10, 1}, {9, 11, 2}},
        {LIFT_STAIRS, 3, {}, {}, {12, 11, 1}, {12, 10, 2}},
        {LIFT_ESCALATOR, 0, {10, 9, 1}, {10, 12, 1}, {10, 9, 1}, {}},
        {LIFT_ESCALATOR, 1, {9, 10, 1}, {12, 10, 1}, {9, 10, 1}, {}},
        {LIFT_ESCALATOR, 3, {12, 10, 1}, {9, 10, 1}, {12, 10, 1}, {}},
        {LIFT_ELEVATOR, 0, {}, {}, {10, 11, 1}, {}},
        {LIFT_ELEVATOR, 2, {}, {}, {10, 9, 1}, {}},
        {LIFT_ELEVATOR, 3, {}, {}, {9, 10, 1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " r" << c.rotation);
        cLift l;
        l.lift_kind = c.kind;
        l.grid_x = l.grid_y = 10;
        l.rotation = c.rotation;
        if (c.kind == LIFT_STAIRS) l.size_x = l.size_y = 2; // stairs are two lanes wide
        l.compute_access_cells(1);
        // Copies the three numbers of a cell into a vector, since comparing the raw arrays would
        // compare addresses.
        auto v = [](const i32* p) { return std::vector<i32>(p, p + 3); };
        if (!c.a.empty()) {
            EXPECT_EQ(v(l.access_a), c.a);
        }
        if (!c.b.empty()) {
            EXPECT_EQ(v(l.access_b), c.b);
        }
        if (!c.c.empty()) {
            EXPECT_EQ(v(l.access_c), c.c);
        }
        if (!c.d.empty()) {
            EXPECT_EQ(v(l.access_d), c.d);
        }
    }
}

// Unequal sides show which side is used at which turn, which a square footprint would hide. The
// depth of 3 lies along y at rotation 2, giving y = 10 + 3 = 13, and along x at rotation 3, giving
// x = 13.
TEST(LiftAccess, StairsCellsLieJustOutsideTheFootprintAtEveryRotation) {
    // 2 x 3 stairs at (10, 10): the lower cell is where the walk up starts, the upper one a tile
    // across from it on the floor above; both touch the footprint from outside.
    struct Case {
        i32 rotation;
        std::vector<i32> c, d;
    } cases[] = {
        {0, {11, 9, 1}, {10, 9, 2}},
        {1, {9, 10, 1}, {9, 11, 2}},
        {2, {10, 13, 1}, {11, 13, 2}},
        {3, {13, 11, 1}, {13, 10, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        cLift l;
        l.lift_kind = LIFT_STAIRS;
        l.size_x = 2;
        l.size_y = 3;
        l.grid_x = l.grid_y = 10;
        l.rotation = c.rotation;
        l.compute_access_cells(1);
        EXPECT_EQ(std::vector<i32>(l.access_c, l.access_c + 3), c.c);
        EXPECT_EQ(std::vector<i32>(l.access_d, l.access_d + 3), c.d);
    }
}

TEST_F(LiftTest, ClonesBuildTheirPathsAndCopyTheModel) {
    cLift* esc = of_kind(LIFT_ESCALATOR);
    ASSERT_NE(esc, nullptr);
    // Spoils the template's path on purpose: the clone must show -1.5 and not 7, which proves that
    // it builds its path anew instead of copying it.
    esc->up_path[0] = Vector3(7, 7, 7);
    std::unique_ptr<cLift> c(esc->clone());
    EXPECT_FLOAT_EQ(c->up_path[0].x, -1.5f);
    EXPECT_FLOAT_EQ(c->up_path[5].z, 8.402f);
    // An x of LIFT_PATH_END closes a path, so the escalator's walk up uses at most points 0 to 9.
    EXPECT_FLOAT_EQ(c->up_path[10].x, LIFT_PATH_END);
    EXPECT_FLOAT_EQ(c->down_path[9].x, 0.5f);
    EXPECT_FLOAT_EQ(c->down_path[8].x, 1.5f);
    EXPECT_STREQ(c->name, "Escalator");
    ASSERT_NE(c->model, nullptr);
    // The clone has a root node of its own, so posing it does not move the template.
    EXPECT_NE(c->model->root, esc->model->root);
    std::unique_ptr<cLift> e(of_kind(LIFT_ELEVATOR)->clone());
    // An elevator has no walking path: each point of up_path is an end mark.
    for (const Vector3& p : e->up_path) EXPECT_FLOAT_EQ(p.x, LIFT_PATH_END);
    std::unique_ptr<cLift> s(of_kind(LIFT_STAIRS)->clone());
    EXPECT_FLOAT_EQ(s->up_path[5].z, 9.0f);
    EXPECT_FLOAT_EQ(s->down_path[11].x, 3.0f);
}

// Writes records by hand for three versions. The kind byte exists from 1130 on and the twelve cell
// numbers from 1020 on, so version 1010 leaves access_c at 0, version 1100 reads the cells but
// keeps LIFT_NONE, and version 1130 reads both.
TEST_F(LiftTest, RecordsAtTheirVersionGates) {
    const std::string path = scratch("lift.bin");
    struct Case {
        i32 version;
        u8 kind;
        i32 access_c0;
    } cases[] = {{1010, LIFT_NONE, 0}, {1100, LIFT_NONE, 21}, {1130, LIFT_ELEVATOR, 21}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        RecordBytes b;
        b.base("elevator.mod", c.version);
        if (c.version >= 1130) b.u8v(LIFT_ELEVATOR);
        b.str("Lift").u8v(1).u8v(2).u16v(3).u16v(4).i32v(5).i32v(6);
        if (c.version >= 1020)
            for (int i = 0; i < 12; ++i) b.i32v(i == 6 ? 21 : i);
        b.write(path);
        cBinFile f(path.c_str(), 0);
        cLift l;
        EXPECT_EQ(l.load(&f, c.version), 0);
        // No bytes may remain: a gate that reads too little would pass unnoticed without this
        // check.
        EXPECT_EQ(f.bytes_left(), 0u);
        EXPECT_EQ(l.lift_kind, c.kind);
        EXPECT_EQ(l.access_c[0], c.access_c0);
        EXPECT_EQ(l.stored_block.d, 4);
        EXPECT_EQ(l.stored_block.f, 6u);
        EXPECT_STREQ(l.name, "Lift");
    }
    std::unique_ptr<cLift> e(of_kind(LIFT_ELEVATOR)->clone());
    e->set_position(4, 5, 2);
    e->compute_access_cells(2);
    cLift back;
    EXPECT_EQ(round_trip(&back, *e, scratch("lift2.bin"), 1540), 0);
    EXPECT_EQ(back.lift_kind, LIFT_ELEVATOR);
    // An elevator at rotation 0 is entered from the next row, so y = 5 gives 5 + 1 = 6. The third
    // number is the floor handed to compute_access_cells.
    EXPECT_EQ(back.access_c[1], 6);
    EXPECT_EQ(back.access_c[2], 2);
    EXPECT_EQ(back.floor, 2);
    // A model that cannot be loaded counts one failure and leaves an empty model.
    RecordBytes b;
    b.base("nothere.mod", 1540).u8v(LIFT_STAIRS).str("x").u8v(0).u8v(0).u16v(0).u16v(0).i32v(0).i32v(0);
    for (int i = 0; i < 12; ++i) b.i32v(0);
    b.write(path);
    cBinFile f(path.c_str(), 0);
    cLift bad;
    // The record is complete, cells included, so the single failure comes from the model file.
    EXPECT_EQ(bad.load(&f, 1540), 1);
    ASSERT_NE(bad.model, nullptr);
    EXPECT_EQ(bad.model->root, nullptr);
}

TEST_F(LiftTest, ShaftsLinkByPositionAndNeighbouringFloors) {
    cLift* tmpl = of_kind(LIFT_ELEVATOR);
    // The unique_ptrs own the clones and the list only strings them together, so it must not be
    // passed to delete_list.
    std::unique_ptr<cLift> f1(tmpl->clone()), f3(tmpl->clone()), g2(tmpl->clone());
    f1->set_position(5, 5, 1);
    f3->set_position(5, 5, 3); // two floors apart: not linked
    g2->set_position(6, 5, 2);
    cListNode* list = nullptr;
    f1->append_to(&list);
    f3->append_to(&list);
    g2->append_to(&list);
    // Linking needs the same grid position and floors that differ by one. Here f1 and f3 fail on
    // the floor and g2 fails on x, so f1 and f3 each become the bottom of a shaft of their own and
    // start with a car.
    link_elevator_stacks(list);
    EXPECT_EQ(f1->above, nullptr);
    EXPECT_EQ(f3->below, nullptr);
    EXPECT_EQ(f1->car_state, CAR_HERE_FROM_ABOVE_2);
    EXPECT_EQ(f3->car_state, CAR_HERE_FROM_ABOVE_2);
    EXPECT_TRUE(f1->model->player->is_sequence(2));
}

TEST_F(LiftTest, TheCarRunsUpAndDownAThreeFloorShaftOnOurModel) {
    g_world_services.update_lift_riders = record_riders;
    // The log may still hold pointers from an earlier run, and these would spoil the count at the
    // end.
    g_rider_calls.clear();
    cLift* tmpl = of_kind(LIFT_ELEVATOR);
    ASSERT_NE(tmpl, nullptr);
    std::unique_ptr<cLift> lifts[3];
    cListNode* list = nullptr;
    for (i32 f = 0; f < 3; ++f) {
        lifts[f].reset(tmpl->clone());
        lifts[f]->set_position(8, 8, f + 1);
    }
    // The reader pushes lifts at the head: the list is reversed, which linking must not mind.
    for (i32 f = 2; f >= 0; --f) lifts[f]->append_to(&list);
    // Only the lowest lift gets the car; the two above start as CAR_AWAY, so the shaft begins with
    // exactly one car.
    link_elevator_stacks(list);
    ASSERT_EQ(lifts[0]->above, lifts[1].get());
    ASSERT_EQ(lifts[1]->above, lifts[2].get());
    ASSERT_EQ(lifts[2]->below, lifts[1].get());
    EXPECT_EQ(lifts[0]->car_state, CAR_HERE_FROM_ABOVE_2);
    EXPECT_EQ(lifts[1]->car_state, CAR_AWAY);
    EXPECT_EQ(lifts[2]->car_state, CAR_AWAY);

    std::vector<i32> stops;                // floors where the car stood, in order
    std::vector<std::vector<i32>> seen(3); // each lift's states, in order
    for (i32 f = 0; f < 3; ++f) seen[f].push_back(lifts[f]->car_state);
    for (i32 step = 0; step < 1400; ++step) { // 70 s of 50 ms frames
        for (auto& l : lifts) l->update(0.05f);
        i32 here = 0, where = 0;
        for (i32 f = 0; f < 3; ++f) {
            // States are read once a frame, after the three lifts have been updated, and logged
            // only on a change. The exact orders below thus also need each state to last until at
            // least one such reading.
            if (seen[f].back() != lifts[f]->car_state) seen[f].push_back(lifts[f]->car_state);
            if (car_is_here(lifts[f]->car_state)) {
                ++here;
                where = f + 1;
            }
        }
        // Zero is allowed, as the car may be between floors. Two would mean that a lift took the
        // car before its neighbour had let it go.
        ASSERT_LE(here, 1) << "two cars at step " << step;
        // A stop counts once however many frames it lasts: readings of 1, 1, none, 2, 2 give the
        // stops 1, 2.
        if (here && (stops.empty() || stops.back() != where)) stops.push_back(where);
    }
    // The size is asserted first because the line below reads seven elements. Seven stops cover
    // the way up, the way down and the start of a second round, so a car that halts after one
    // round fails.
    ASSERT_GE(stops.size(), 7u);
    EXPECT_EQ(std::vector<i32>(stops.begin(), stops.begin() + 7), (std::vector<i32>{1, 2, 3, 2, 1, 2, 3}));
    // The middle floor stops both ways, by its two phase orders.
    const std::vector<i32> middle_up = {CAR_AWAY,
                                        CAR_ARRIVING_FROM_BELOW,
                                        CAR_HERE_FROM_BELOW_1,
                                        CAR_HERE_FROM_BELOW_2,
                                        CAR_HERE_FROM_BELOW_3,
                                        CAR_LEAVING_UP,
                                        CAR_AWAY_ABOVE,
                                        CAR_ARRIVING_FROM_ABOVE,
                                        CAR_HERE_FROM_ABOVE_1,
                                        CAR_HERE_FROM_ABOVE_2,
                                        CAR_HERE_FROM_ABOVE_3,
                                        CAR_LEAVING_DOWN,
                                        CAR_AWAY};
    // Guards the range taken below, which would run past the end if the lift had changed state too
    // rarely.
    ASSERT_GE(seen[1].size(), middle_up.size());
    EXPECT_EQ(std::vector<i32>(seen[1].begin(), seen[1].begin() + middle_up.size()), middle_up);
    // The top turns back without going on up.
    const std::vector<i32> top = {CAR_AWAY,
                                  CAR_ARRIVING_FROM_BELOW,
                                  CAR_HERE_FROM_BELOW_1,
                                  CAR_HERE_FROM_BELOW_2,
                                  CAR_HERE_FROM_BELOW_3,
                                  CAR_LEAVING_DOWN,
                                  CAR_AWAY};
    ASSERT_GE(seen[2].size(), top.size());
    EXPECT_EQ(std::vector<i32>(seen[2].begin(), seen[2].begin() + top.size()), top);
    // Riders were told at every arrival, stop phase and departure.
    EXPECT_GE(std::count(g_rider_calls.begin(), g_rider_calls.end(), lifts[1].get()), 8);
}

// elevator_step is static and finds its lift through the channel it is given. The checks change
// one condition at a time: the event, the channel, then the state.
TEST_F(LiftTest, TheStepIgnoresOtherChannelsAndEvents) {
    std::unique_ptr<cLift> e(of_kind(LIFT_ELEVATOR)->clone());
    // Starts the car without linking, so the lift is alone and its state is known before the first
    // event.
    e->start_car(CAR_HERE_FROM_ABOVE_2);
    cAnimChannel* root_channel = e->model->root->first_child->channel;
    ASSERT_NE(root_channel, nullptr);
    EXPECT_FALSE(cLift::elevator_step(root_channel, ANIM_EVENT_STARTED, 0));
    EXPECT_EQ(e->car_state, CAR_HERE_FROM_ABOVE_2);
    cAnimChannel* other = e->model->root->first_child->first_child->channel;
    // The child node may have no channel of its own, and then there is nothing to test.
    if (other) {
        EXPECT_FALSE(cLift::elevator_step(other, ANIM_EVENT_END, 0));
        EXPECT_EQ(e->car_state, CAR_HERE_FROM_ABOVE_2);
    }
    e->car_state = CAR_AWAY;
    // The right channel and event are not enough: with the car away the step returns false, and so
    // it does for state 12 below.
    EXPECT_FALSE(cLift::elevator_step(root_channel, ANIM_EVENT_END, 0));
    e->car_state = 12;
    EXPECT_FALSE(cLift::elevator_step(root_channel, ANIM_EVENT_END, 0));
    e->car_state = CAR_HERE_FROM_ABOVE_2;
    // The same channel and event now succeed, so the refusals above came from the state. The end
    // of phase 2 leads to phase 3.
    EXPECT_TRUE(cLift::elevator_step(root_channel, ANIM_EVENT_END, 0));
    EXPECT_EQ(e->car_state, CAR_HERE_FROM_ABOVE_3);
}
