// The store information, the store appearance and the special information over the demo mall:
// the sliders' positions and the rent and share they mean, a department store worked on whole
// (name, rent, share, goods, look), goods removal and its fee, Cancel (also Esc) restoring, a
// fixed store, the preview camera by type and rotation, and storefront rows keeping their style.
#include "game_fixture.h"
#include "engine/platform/string_table.h"
#include "gui/list_box.h"
#include "screens/dialog_registry.h"
#include "screens/mall_info_dialog.h"
#include "screens/special_info_dialog.h"
#include "screens/store_display_dialog.h"
#include "screens/store_info_dialog.h"
#include "world/commod.h"
#include "world/special.h"
#include "world/store.h"
#include "world/texture_cache.h"
#include "world/world_globals.h"

#include "dialogs/mall/MallInfo.h"
#include "dialogs/mall/SpecialInfo.h"
#include "dialogs/mall/StoreDisplay.h"
#include "dialogs/mall/StoreInfo.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Slider positions run from 0 to 99 and stand for one more than themselves: position 49 is a rent
// of 50 and a share of 50 percent. The two directions are checked separately because rent does not
// always survive the round trip: a rent of 400 shows at 99, and 99 gives back 100.
TEST(StoreInfoSliders, PositionsMapToRentAndShareAndBack) {
    struct Rent {
        i32 position;
        u32 rent;
    };
    // Positions past the end are held at the top rent, so 99, 100 and 250 give 100 alike.
    for (const Rent& r : {Rent{0, 1}, Rent{49, 50}, Rent{99, 100}, Rent{100, 100}, Rent{250, 100}})
        EXPECT_EQ(rent_from_position(r.position), r.rent) << r.position;
    struct Back {
        u32 rent;
        i32 position;
    };
    for (const Back& b : {Back{1, 0}, Back{50, 49}, Back{100, 99}, Back{400, 99}})
        EXPECT_EQ(rent_position(b.rent), b.position) << b.rent;
    // Every share a position sets shows that position again, and its own percent.
    for (i32 p = 0; p < 100; ++p) {
        const f32 share = share_from_position(p);
        // The comparison is exact, so the code must arrive at the same float as this product.
        // Another way to reach the percentage, such as dividing by 100, may differ in the last bit
        // and fail here.
        EXPECT_EQ(share, static_cast<f32>(p + 1) * 0.01f);
        // Going back has to allow for float rounding. 29 * 0.01f is stored slightly below 0.29, so
        // a conversion that merely cut off the fraction could show one percent less than was set.
        EXPECT_EQ(share_position(share), p) << p;
        EXPECT_EQ(share_percent(share), p + 1) << p;
    }
    // A new boutique's share and a new department store's.
    EXPECT_EQ(share_position(0.2f), 19);
    EXPECT_EQ(share_percent(0.2f), 20);
    EXPECT_EQ(share_position(0.05f), 4);
    EXPECT_EQ(share_percent(0.05f), 5);
}

// Fixture over the demo mall. It finds a three-part department store and a boutique, collects
// goods templates, and plays the part of the dialog's loop by calling StoreInfoProc directly. The
// dialog works through globals such as g_store_info_store, so whatever a test sets there has to be
// cleared again in TearDown.
class StoreInfo : public cGameTest {
  protected:
    void SetUp() override {
        cGameTest::SetUp();
        // An ASSERT that fails in the base SetUp leaves only that function, so without this check
        // the lines below would go on with a mall that may not be there.
        if (HasFatalFailure()) return;
        // A fresh log lets a test claim that no message box appeared during its own run.
        g_world_log = WorldServiceLog{};
        // The loop does not stop at a match, so the last fitting store in the list is kept. For
        // the department store only the part without a parent counts, which is the base of the
        // stack.
        for (cListNode* n = mall->stores; n; n = n->next) {
            auto* s = static_cast<cStore*>(n);
            if (s->type == STORE_DEPARTMENT && !s->parent) department = s;
            if (s->type == STORE_BOUTIQUE) boutique = s;
        }
        ASSERT_NE(department, nullptr);
        ASSERT_NE(boutique, nullptr);
        // The base and the parts above it. Tests use indexes 1 and 2 as upper parts, hence the
        // check for exactly three.
        stack = store_stack(department);
        ASSERT_EQ(stack.size(), 3u);
        // Template ids may have gaps, so the first three that exist are taken instead of fixed
        // numbers.
        for (i32 id = 1; id < 2000 && templates.size() < 3; ++id)
            if (const cCommod* t = cCommod::find_template(id)) templates.push_back(t);
        ASSERT_EQ(templates.size(), 3u);
    }
    // Clears the globals as well as the dialog, since they outlive the test and would otherwise
    // hand the next one a store from this mall. Deleting a null dialog does nothing, so tests that
    // never opened one end here too.
    void TearDown() override {
        delete dialog;
        dialog = nullptr;
        free_store_copy();
        g_store_info_store = nullptr;
        g_store_display_store = nullptr;
        g_special_info_target = nullptr;
        cGameTest::TearDown();
    }
    // The dialog built and opened on the store, not run: its procedure is called as the loop
    // would, after the same steps as run_store_info_dialog.
    void open(cStore* s) {
        // The target comes first: the copy below takes no argument and has to find its store
        // through this global. An upper part is replaced by its base here.
        g_store_info_store = base_store(s);
        dialog = new_dialog(dialog_row(DIALOG_STORE_INFO));
        fill_store_info(dialog);
        // The copy must be made before any edit, because Cancel and Esc restore from it.
        copy_store_for_editing();
        // A failure here ends only this helper; the calling test carries on after open().
        ASSERT_TRUE(StoreInfoProc(dialog, GWM_INIT, 0, 0));
    }
    bool select(i32 id, i32 row = 0) { return StoreInfoProc(dialog, GWM_SELECT, id, row); }
    // Moves the control and sends the same position in the message, so it does not matter which of
    // the two the handler reads.
    void slide(i32 id, i32 position) {
        dialog->set_value(id, position);
        EXPECT_TRUE(StoreInfoProc(dialog, GWM_CHANGED, id, position));
    }
    static std::vector<std::string> names(const std::vector<cStore*>& parts) {
        std::vector<std::string> out;
        // A store without a name has a null pointer, which std::string must not be built from; it
        // is listed as an empty string.
        for (const cStore* s : parts) out.push_back(s->name ? s->name : "");
        return out;
    }
    // Ids in list order, which need not be the order the goods were added in.
    static std::vector<i32> goods_ids(const cStore* s) {
        std::vector<i32> out;
        for (cListNode* n = s->goods; n; n = n->next) out.push_back(n->id);
        return out;
    }

    // Owned by the fixture and deleted in TearDown. A test that opens a second dialog must first
    // delete this one and set it to null, or the old pointer is lost.
    cDialog* dialog = nullptr;
    cStore* department = nullptr;
    cStore* boutique = nullptr;
    std::vector<cStore*> stack;
    std::vector<const cCommod*> templates;
};

// The dialog is opened on the topmost part to show that edits are not limited to the part clicked:
// the name has to reach all three.
TEST_F(StoreInfo, AnUpperPartShowsTheBaseAndRenamingNamesTheWholeStack) {
    open(stack[2]);
    EXPECT_EQ(g_store_info_store, department);
    dialog->set_text(STOREINFO_NAME, "Grand Hall");
    EXPECT_TRUE(select(STOREINFO_NAME)); // Enter in the name field
    EXPECT_EQ(names(stack), std::vector<std::string>(3, "Grand Hall"));
    // OK takes the field's text too, and closes.
    dialog->set_text(STOREINFO_NAME, "Hall");
    EXPECT_TRUE(select(STOREINFO_OK));
    EXPECT_EQ(names(stack), std::vector<std::string>(3, "Hall"));
    EXPECT_EQ(dialog->result, 1);
}

TEST_F(StoreInfo, TheSlidersOpenAtTheStoresFiguresAndSetTheWholeStack) {
    department->rent = 70;
    department->share = 0.05f;
    open(department);
    EXPECT_EQ(dialog->value(STOREINFO_RENT), 69);
    EXPECT_EQ(dialog->value(STOREINFO_SHARE), 4);
    slide(STOREINFO_RENT, 99);
    slide(STOREINFO_SHARE, 28);
    for (const cStore* s : stack) {
        EXPECT_EQ(s->rent, 100u);
        EXPECT_EQ(s->share, 29 * 0.01f);
    }
    // Opened again, the share slider stands where it was left.
    delete dialog;
    dialog = nullptr;
    // The share was stored as 29 * 0.01f and must come back as 28, so opening the dialog
    // repeatedly does not move the slider down step by step.
    open(department);
    EXPECT_EQ(dialog->value(STOREINFO_SHARE), 28);
}

TEST_F(StoreInfo, RemovingGoodsActsOnThePartThatHoldsThemAndCostsTheFee) {
    department->add_commod(templates[0], true, false);
    stack[1]->add_commod(templates[1], true, false);
    // Cash is set after the goods are in, so the sums below do not depend on what adding them
    // costs.
    set_cash(1000);
    open(department);
    ASSERT_EQ(dialog->list(STOREINFO_GOODS)->item_count, 2);
    // The list joins the goods of the whole stack, with the base's own first. Row 0 is therefore
    // the base's item and row 1 the one held by stack[1].
    EXPECT_EQ(store_info_goods().back(), static_cast<cCommod*>(stack[1]->goods));
    // No row chosen: nothing.
    EXPECT_TRUE(select(STOREINFO_REMOVE));
    EXPECT_EQ(mall->cash, 1000);
    // The upper part's goods go, for $10.
    dialog->set_value(STOREINFO_GOODS, 1);
    // The removal must find the part that holds the goods. Taking them from the base would leave
    // stack[1]'s list as it was. The fee brings 1000 down to 990.
    EXPECT_TRUE(select(STOREINFO_REMOVE));
    EXPECT_EQ(stack[1]->goods, nullptr);
    EXPECT_EQ(goods_ids(department), std::vector<i32>{templates[0]->id});
    EXPECT_EQ(mall->cash, 990);
    EXPECT_EQ(dialog->list(STOREINFO_GOODS)->item_count, 1);
    // Without the fee, the goods and the list stay.
    set_cash(5);
    // A valid row is chosen this time, so the 5 in cash, short of the fee of 10, is the only thing
    // that stops the removal.
    dialog->set_value(STOREINFO_GOODS, 0);
    EXPECT_TRUE(select(STOREINFO_REMOVE));
    EXPECT_EQ(goods_ids(department), std::vector<i32>{templates[0]->id});
    EXPECT_EQ(dialog->list(STOREINFO_GOODS)->item_count, 1);
    EXPECT_EQ(mall->cash, 5);
}

TEST_F(StoreInfo, CancelAndEscPutNameRentShareAndGoodsBackButNotTheFee) {
    // Both ways out are tried on the same store, so each round first puts the name, rent, goods
    // and cash back to known values.
    for (const bool by_esc : {false, true}) {
        SCOPED_TRACE(by_esc ? "Esc" : "Cancel");
        for (cStore* s : stack) s->set_name("Old Name");
        for (cStore* s : stack) s->rent = 40;
        set_cash(1000);
        // Takes the head of the list until none is left. remove_commod only unlinks the item, and
        // deleting it is up to the caller. The ASSERT stops the loop if an item stays linked,
        // before it is deleted.
        while (auto* c = static_cast<cCommod*>(department->goods)) { // the last round's goods
            ASSERT_TRUE(department->remove_commod(c));
            delete c;
        }
        department->add_commod(templates[0], true, false);
        department->add_commod(templates[1], true, false);
        // Set again because emptying and refilling the goods above may have changed the cash.
        set_cash(1000);
        open(department);
        dialog->set_text(STOREINFO_NAME, "New Name");
        EXPECT_TRUE(select(STOREINFO_NAME));
        slide(STOREINFO_RENT, 9);
        slide(STOREINFO_SHARE, 49);
        dialog->set_value(STOREINFO_GOODS, 0);
        EXPECT_TRUE(select(STOREINFO_REMOVE));
        EXPECT_EQ(goods_ids(department), std::vector<i32>{templates[1]->id});
        if (by_esc)
            EXPECT_FALSE(StoreInfoProc(dialog, GWM_KEYDOWN, 0, 27)); // the dialog ends as on any Esc
        else
            EXPECT_TRUE(select(STOREINFO_CANCEL));
        EXPECT_EQ(names(stack), std::vector<std::string>(3, "Old Name"));
        for (const cStore* s : stack) {
            EXPECT_EQ(s->rent, 40u);
            // No round sets the share beforehand. 0.05f is the store's own starting figure, and
            // the second round finds it only if Cancel in the first one put it back from 50
            // percent.
            EXPECT_EQ(s->share, 0.05f);
        }
        std::vector<i32> ids = goods_ids(department);
        // Restored goods may come back in another order, so both lists are sorted and only their
        // contents are compared.
        std::sort(ids.begin(), ids.end());
        std::vector<i32> want{templates[0]->id, templates[1]->id};
        std::sort(want.begin(), want.end());
        EXPECT_EQ(ids, want);
        EXPECT_EQ(mall->cash, 990); // the removal's fee stays paid
        delete dialog;
        dialog = nullptr;
        // The next round's open() makes a new copy, so this one is released first.
        free_store_copy();
    }
}

TEST_F(StoreInfo, AFixedStoreKeepsItsNameGoodsAndLook) {
    boutique->set_name("Kept");
    // Set before the dialog opens, since the controls are checked for their disabled and hidden
    // styles right after opening.
    boutique->flags |= STORE_FLAG_FIXED;
    boutique->add_commod(templates[0], true, false);
    open(boutique);
    EXPECT_NE(dialog->get_child(STOREINFO_NAME)->style & GWS_DISABLED, 0u);
    for (i32 id : {STOREINFO_REMOVE, STOREINFO_LOOK}) {
        EXPECT_NE(dialog->get_child(id)->style & GWS_HIDDEN, 0u) << id;
        EXPECT_NE(dialog->get_child(id)->style & GWS_DISABLED, 0u) << id;
    }
    dialog->set_value(STOREINFO_GOODS, 0);
    // Calling the procedure directly goes past the hidden button, which shows that the handler
    // itself refuses to touch a fixed store's goods.
    EXPECT_TRUE(select(STOREINFO_REMOVE));
    EXPECT_NE(boutique->goods, nullptr);
    dialog->set_text(STOREINFO_NAME, "Other");
    EXPECT_TRUE(select(STOREINFO_OK));
    EXPECT_STREQ(boutique->name, "Kept");
    // Its rent can still be set.
    slide(STOREINFO_RENT, 4);
    EXPECT_EQ(boutique->rent, 5u);
}

// Here the dialog really runs: world_open_store_info returns only once the scripted Esc has closed
// it. What holds during the run must be noted from the present callback, because the target and
// the speed are already reset on return.
TEST_F(StoreInfo, TheGamePausesWhileItRunsAndAMapDoubleClickOpensIt) {
    install_store_info_services();
    g_game_speed = SPEED_FAST;
    static i8 speed_seen = -1;
    static cStore* shown = nullptr;
    // Statics keep their values when the test is repeated in one process, so they are reset by
    // hand.
    speed_seen = -1;
    shown = nullptr;
    i32 presented = 0;
    // Only the first frame is recorded. The callback refers to the local counter, so it has to be
    // removed before the test ends.
    display().on_present = [&presented] {
        if (!presented++) {
            speed_seen = g_game_speed;
            shown = g_store_info_store;
        }
        // The test's clock moves only when told to, so each frame adds a little time for code that
        // waits on it.
        FakeClock::now += 5;
    };
    // Esc waits for the third frame, so the first has been recorded before the dialog closes.
    game.app->script_key(1, 27, [&presented] { return presented >= 3; });
    world_open_store_info(stack[1]);
    display().on_present = nullptr;
    EXPECT_EQ(speed_seen, SPEED_PAUSED);
    EXPECT_EQ(shown, department);
    EXPECT_EQ(g_game_speed, SPEED_FAST);
    EXPECT_EQ(g_store_info_store, nullptr);
    for (cTexture* t : g_store_info_textures) EXPECT_EQ(t, nullptr);
}

TEST_F(StoreInfo, TheMallInformationsStoreRowOpensTheStoresInformation) {
    static cStore* shown = nullptr;
    shown = nullptr;
    i32 presented = 0;
    display().on_present = [&presented] {
        if (!presented++) shown = g_store_info_store;
        FakeClock::now += 5;
    };
    // Held in the fixture's pointer so that TearDown deletes it, though it is the mall information
    // and not the store's.
    dialog = new_dialog(dialog_row(DIALOG_MALL_INFO));
    ASSERT_TRUE(MallInfoProc(dialog, GWM_INIT, 0, 0));
    const std::vector<MallInfoRow> rows = mall_store_rows();
    ASSERT_FALSE(rows.empty());
    game.app->script_key(1, 27, [&presented] { return presented >= 3; });
    // The store's dialog runs inside this call, which returns after the scripted Esc has closed
    // it.
    EXPECT_TRUE(MallInfoProc(dialog, GWM_SELECT, MALLINFO_STORES, 0));
    display().on_present = nullptr;
    EXPECT_EQ(shown, find_store(rows[0].id));
    EXPECT_TRUE(g_world_log.box_texts.empty());
    free_mall_info_state();
}

// The year is the full year less 1900, padded to at least two digits: 1905 gives 05, while 2001
// gives 101 and is not cut to 01.
TEST_F(StoreInfo, TheOpeningDateShowsTheYearsSince1900) {
    cStringTable* kept = g_messages;
    // The message table is swapped for one read from strings.res and put back afterwards, so other
    // tests keep their own.
    g_messages = new cStringTable("strings.res", "Messages");
    EXPECT_EQ(info_date_text(2, 3, 1975), "2/3/75");
    EXPECT_EQ(info_date_text(2, 3, 2001), "2/3/101");
    EXPECT_EQ(info_date_text(12, 31, 1905), "12/31/05");
    delete g_messages;
    g_messages = kept;
}

// A tile is 4 units wide, so a 3 x 3 store at 10 has its centre at (10 + 1.5) * 4 = 46. The
// boutique's eye stands 5 across and 20 back from it, and each rotation turns that offset by a
// quarter: (5, 20), (20, -5), (-5, -20), (-20, 5). Larger types stand further off and higher.
TEST(StorePreviewCamera, StandsByTypeAndRotation) {
    struct Case {
        u8 type, rotation;
        Vector3 eye;
    };
    // A store at (10, 10) on floor 1; its centre for 3 x 3 is (46, 0, 46).
    const Case cases[] = {
        {STORE_BOUTIQUE, 0, {51, 15, 66}},    {STORE_BOUTIQUE, 1, {66, 15, 41}},
        {STORE_BOUTIQUE, 2, {41, 15, 26}},    {STORE_BOUTIQUE, 3, {26, 15, 51}},
        {STORE_6X3, 0, {62, 20, 76}},         {STORE_3X6, 0, {61, 30, 92}},
        {STORE_DEPARTMENT, 0, {67, 35, 107}}, {STORE_NONE, 0, {66, 55, 121}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " rotation " << int(c.rotation));
        cStore s;
        s.x = s.z = 10;
        s.floor = 1;
        s.rotation = c.rotation;
        s.type = c.type;
        s.width = s.depth = 3;
        // The size moves the target and the eye with it: at width 6 the centre's x is (10 + 3) * 4
        // = 52, so the 6 x 3 store's eye at 62 is 10 to the side.
        if (c.type == STORE_6X3 || c.type == STORE_DEPARTMENT) s.width = 6;
        if (c.type == STORE_3X6 || c.type == STORE_DEPARTMENT) s.depth = 6;
        Vector3 eye, target;
        store_preview_camera(&s, &eye, &target);
        EXPECT_FLOAT_EQ(eye.x, c.eye.x);
        EXPECT_FLOAT_EQ(eye.y, c.eye.y);
        EXPECT_FLOAT_EQ(eye.z, c.eye.z);
        EXPECT_FLOAT_EQ(target.x, (10 + s.width * 0.5f) * 4);
        EXPECT_FLOAT_EQ(target.y, 0);
        EXPECT_FLOAT_EQ(target.z, (10 + s.depth * 0.5f) * 4);
    }
    cStore up;
    up.x = up.z = 10;
    up.floor = 3;
    up.type = STORE_BOUTIQUE;
    up.width = up.depth = 3;
    Vector3 eye, target;
    store_preview_camera(&up, &eye, &target);
    // Floors count from 1 and are 4 units high, so floor 3 lifts the target to 8 and the
    // boutique's eye from 15 to 23.
    EXPECT_FLOAT_EQ(target.y, 8);
    EXPECT_FLOAT_EQ(eye.y, 23);
}

// Adds the look dialog to the store fixture. Its tile and storefront lists are globals filled when
// it opens, so this fixture empties them as well.
class StoreDisplay : public StoreInfo {
  protected:
    void open_look(cStore* s) {
        cache_tile_textures(); // as start-up does: every tile texture, for the lists
        g_store_display_store = s;
        // The old look is saved before the dialog can change it; Cancel puts back what is stored
        // here.
        copy_store_look();
        dialog = new_dialog(dialog_row(DIALOG_STORE_DISPLAY));
        ASSERT_TRUE(StoreDisplayProc(dialog, GWM_INIT, 0, 0));
    }
    void TearDown() override {
        // The closing message needs a live dialog, so it is sent before StoreInfo::TearDown
        // deletes it.
        if (dialog) StoreDisplayProc(dialog, GWM_CLOSING, 0, 0);
        free_storefront_list();
        g_store_display_walls.clear();
        g_store_display_floors.clear();
        StoreInfo::TearDown();
    }
    // The floor textures under one part, width times depth of them, read from the map's tiles on
    // the part's own floor.
    std::vector<cTexture*> floors(const cStore* s) const {
        std::vector<cTexture*> out;
        for (i32 i = 0; i < s->width; ++i)
            for (i32 j = 0; j < s->depth; ++j)
                out.push_back(map->tile(s->x + i, s->z + j, s->floor)->floor_texture);
        return out;
    }
};

TEST_F(StoreDisplay, TheListsHoldTheTilesAndTheStylesThatExist) {
    open_look(department);
    ASSERT_FALSE(g_store_display_walls.empty());
    ASSERT_FALSE(g_store_display_floors.empty());
    EXPECT_EQ(dialog->list(STOREDISPLAY_WALLS)->item_count, static_cast<i32>(g_store_display_walls.size()));
    EXPECT_EQ(dialog->list(STOREDISPLAY_FLOORS)->item_count, static_cast<i32>(g_store_display_floors.size()));
    EXPECT_EQ(dialog->list(STOREDISPLAY_WALLS)->row_height, 116);
    EXPECT_EQ(dialog->list(STOREDISPLAY_FRONTS)->row_height, 130);
    for (cTexture* t : g_store_display_walls) {
        char name[TEXTURE_NAME_SIZE] = "";
        texture_name(t, name);
        // Finding the text at position 0 means the name starts with it.
        EXPECT_EQ(std::string(name).rfind("tiles/wall", 0), 0u) << name;
    }
    // The styles with a front for 6 x 6, in order, each row with its model.
    ASSERT_FALSE(g_store_display_fronts.empty());
    i32 last = 0;
    for (const StorefrontRow& r : g_store_display_fronts) {
        // Styles must rise strictly from 1 up, so none appears twice, but gaps are allowed. A row
        // number therefore cannot be turned into a style by counting.
        EXPECT_GT(r.style, last);
        EXPECT_NE(r.model, nullptr);
        last = r.style;
    }
    EXPECT_EQ(dialog->value(STOREDISPLAY_FRONTS), 0);
}

TEST_F(StoreDisplay, AStorefrontRowAppliesItsOwnStyleEvenAfterAGap) {
    open_look(department);
    ASSERT_FALSE(g_store_display_fronts.empty());
    // Taken from the real list, so a front of this style is known to exist for the store's size.
    const i32 existing = g_store_display_fronts.back().style;
    // Styles before it missing: the first row stands for it.
    free_storefront_list();
    g_store_display_fronts.push_back({existing, nullptr});
    dialog->set_list(STOREDISPLAY_FRONTS, nullptr);
    // Row 0 now stands for a style that need not be the first. The code has to read the style from
    // the row, not work it out from the row's index.
    EXPECT_TRUE(apply_storefront_row(0));
    for (const cStore* s : stack) {
        EXPECT_EQ(s->front_style, existing);
        EXPECT_NE(s->front, nullptr);
    }
    // There is just one row, so index 1 is past the end and is refused.
    EXPECT_FALSE(apply_storefront_row(1));
}

TEST_F(StoreDisplay, EachChoiceActsOnTheStackAndCancelPutsTheLookBack) {
    department->add_commod(templates[0], true, false);
    const cTexture* shell = department->shell_texture;
    const i32 style = department->front_style;
    std::vector<std::vector<cTexture*>> before;
    for (const cStore* s : stack) before.push_back(floors(s));
    open_look(department);
    ASSERT_GE(g_store_display_walls.size(), 2u);
    ASSERT_GE(g_store_display_floors.size(), 2u);
    // Picks a row that differs from the present look, so a choice that changed nothing would be
    // noticed. The floor row is picked the same way.
    const i32 wall_row = g_store_display_walls[0] == shell ? 1 : 0;
    const i32 floor_row = g_store_display_floors[0] == before[0][0] ? 1 : 0;
    EXPECT_TRUE(StoreDisplayProc(dialog, GWM_SELECT, STOREDISPLAY_WALLS, wall_row));
    EXPECT_TRUE(StoreDisplayProc(dialog, GWM_SELECT, STOREDISPLAY_FLOORS, floor_row));
    const i32 front_row = static_cast<i32>(g_store_display_fronts.size()) - 1;
    dialog->set_value(STOREDISPLAY_FRONTS, front_row);
    EXPECT_TRUE(StoreDisplayProc(dialog, GWM_SELECT, STOREDISPLAY_FRONTS, front_row));
    cTexture* wall = g_store_display_walls[static_cast<size_t>(wall_row)];
    cTexture* floor = g_store_display_floors[static_cast<size_t>(floor_row)];
    for (const cStore* s : stack) {
        EXPECT_EQ(s->shell_texture, wall);
        EXPECT_EQ(floors(s), std::vector<cTexture*>(static_cast<size_t>(s->width * s->depth), floor));
        EXPECT_EQ(s->front_style, g_store_display_fronts.back().style);
    }
    EXPECT_TRUE(StoreDisplayProc(dialog, GWM_SELECT, STOREDISPLAY_CANCEL, 0));
    // Cancel ends with the same result as a normal close, so the result does not tell whether the
    // look was kept.
    EXPECT_EQ(dialog->result, 1);
    for (size_t k = 0; k < stack.size(); ++k) {
        EXPECT_EQ(stack[k]->shell_texture, shell) << k;
        // Compares each part with the base's first tile, which relies on the stack having had one
        // floor texture throughout and parts of equal size.
        EXPECT_EQ(floors(stack[k]), std::vector<cTexture*>(before[0].size(), before[0][0])) << k;
        EXPECT_EQ(stack[k]->front_style, style) << k;
    }
}

TEST_F(StoreDisplay, TheInformationsLookButtonRunsItOnTheBaseStore) {
    static cStore* shown = nullptr;
    shown = nullptr;
    i32 presented = 0;
    display().on_present = [&presented] {
        if (!presented++) shown = g_store_display_store;
        FakeClock::now += 5;
    };
    // Opened on an upper part, so the check below shows that the look dialog is given the base and
    // not the part clicked.
    open(stack[1]);
    game.app->script_key(1, 27, [&presented] { return presented >= 3; });
    EXPECT_TRUE(select(STOREINFO_LOOK));
    display().on_present = nullptr;
    EXPECT_EQ(shown, department);
    EXPECT_EQ(g_store_display_store, nullptr);
    EXPECT_EQ(g_store_display_camera, nullptr);
    EXPECT_TRUE(g_store_display_fronts.empty());
    // A style of -1 marks the backup as empty once the look dialog has ended.
    EXPECT_EQ(g_store_look_backup.style, -1);
}

// Adds one special to the demo mall. It reuses the store fixture for its dialog pointer and
// cleanup, and because the mall information lists stores and specials together.
class SpecialInfo : public StoreInfo {
  protected:
    void SetUp() override {
        StoreInfo::SetUp();
        if (HasFatalFailure()) return;
        special = new cSpecial();
        special->id = 100000;
        special->set_name("Fountain");
        special->append_to(&mall->specials);
    }
    void open_special() {
        // As with stores, the target is set first and the copy made before the dialog opens, so
        // that Cancel has the old values.
        g_special_info_target = special;
        copy_special_for_editing();
        dialog = new_dialog(dialog_row(DIALOG_SPECIAL_INFO));
        ASSERT_TRUE(SpecialInfoProc(dialog, GWM_INIT, 0, 0));
    }
    cSpecial* special = nullptr;
};

TEST_F(SpecialInfo, RenamesSetsRentAndShareAndCancelPutsThemBack) {
    special->rent = 20;
    special->share = 0.06f;
    // The first two endings are control ids, while 27 is the Esc key and goes out as a key message
    // below. OK comes first and leaves its changes in place, so the starting values are set again
    // in each round.
    for (const i32 ending : {SPECIALINFO_OK, SPECIALINFO_CANCEL, 27}) {
        SCOPED_TRACE(ending);
        special->set_name("Fountain");
        special->rent = 20;
        special->share = 0.06f;
        open_special();
        EXPECT_EQ(dialog->value(SPECIALINFO_RENT), 19);
        EXPECT_EQ(dialog->value(SPECIALINFO_SHARE), 5);
        dialog->set_text(SPECIALINFO_NAME, "Wishing Well");
        EXPECT_TRUE(SpecialInfoProc(dialog, GWM_SELECT, SPECIALINFO_NAME, 0));
        EXPECT_STREQ(special->name, "Wishing Well");
        dialog->set_value(SPECIALINFO_RENT, 150);
        // The message carries 0, so the handler must read the slider itself: taking the 0 would
        // give a rent of 1. The slider's 150 is held at 100.
        EXPECT_TRUE(SpecialInfoProc(dialog, GWM_CHANGED, SPECIALINFO_RENT, 0));
        EXPECT_EQ(special->rent, 100u);
        dialog->set_value(SPECIALINFO_SHARE, 28);
        EXPECT_TRUE(SpecialInfoProc(dialog, GWM_CHANGED, SPECIALINFO_SHARE, 0));
        EXPECT_EQ(special->share, 29 * 0.01f);
        if (ending == 27) {
            EXPECT_FALSE(SpecialInfoProc(dialog, GWM_KEYDOWN, 0, 27));
        } else {
            EXPECT_TRUE(SpecialInfoProc(dialog, GWM_SELECT, ending, 0));
            EXPECT_EQ(dialog->result, 1);
        }
        const bool kept = ending == SPECIALINFO_OK;
        EXPECT_STREQ(special->name, kept ? "Wishing Well" : "Fountain");
        EXPECT_EQ(special->rent, kept ? 100u : 20u);
        EXPECT_EQ(special->share, kept ? 29 * 0.01f : 0.06f);
        delete dialog;
        dialog = nullptr;
    }
}

// Two runs share one present callback: first the dialog is opened directly, then through a row of
// the mall information.
TEST_F(SpecialInfo, OpensFromTheMapAndTheMallInformationPaused) {
    install_store_info_services();
    g_game_speed = SPEED_NORMAL;
    static cSpecial* shown = nullptr;
    static i8 speed_seen = -1;
    shown = nullptr;
    i32 presented = 0;
    display().on_present = [&presented] {
        if (!presented++) {
            shown = g_special_info_target;
            speed_seen = g_game_speed;
        }
        FakeClock::now += 5;
    };
    game.app->script_key(1, 27, [&presented] { return presented >= 3; });
    world_open_special_info(special);
    EXPECT_EQ(shown, special);
    EXPECT_EQ(speed_seen, SPEED_PAUSED);
    EXPECT_EQ(g_game_speed, SPEED_NORMAL);
    EXPECT_EQ(g_special_info_target, nullptr);
    // From the mall information's list: the special's row follows the stores'.
    shown = nullptr;
    // With the counter back at 0, the second run's first frame is recorded anew. Clearing the
    // pointer as well keeps the first run's value from passing the later check.
    presented = 0;
    dialog = new_dialog(dialog_row(DIALOG_MALL_INFO));
    ASSERT_TRUE(MallInfoProc(dialog, GWM_INIT, 0, 0));
    // The special appended by the fixture is the last row of the joined list.
    const i32 row = static_cast<i32>(mall_store_rows().size()) - 1;
    game.app->script_key(1, 27, [&presented] { return presented >= 3; });
    EXPECT_TRUE(MallInfoProc(dialog, GWM_SELECT, MALLINFO_STORES, row));
    display().on_present = nullptr;
    EXPECT_EQ(shown, special);
    free_mall_info_state();
}

} // namespace
