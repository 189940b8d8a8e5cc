// The class readers of the data tables: short lines keep their defaults, invalid lines are
// dropped with a log line, the placeholder heads give way to the first entry, and the answers
// count what the tables held.
#include "objects_fixture.h"
#include "world/atrium.h"
#include "world/commod.h"
#include "world/entrance.h"
#include "world/lift.h"
#include "world/map.h"
#include "world/table_reader.h"
#include "world/store_object.h"

#include "engine/render/model.h"

#include <fstream>

namespace {

class TablesTest : public cObjectsTest {
  protected:
    // Every call overwrites the same scratch file, so a test must finish reading one table before
    // it writes the next. Binary mode keeps the line ends exactly as given.
    std::string table(const std::string& text) {
        std::string p = scratch("t.csv");
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    // Reads the file anew on each call, so a test sees the lines logged up to that moment.
    std::string log() const { return read_text(game.file("log.txt")); }
};

} // namespace

TEST_F(TablesTest, GoodsLinesOfThirteenThirtyTwoAndThirtyThreeColumns) {
    // Thirteen columns, ending in the cost, are the shortest line tested here. The looks below add
    // nineteen to make thirty-two, and one more number makes thirty-three.
    const std::string base = "101,Shirts,1,mensapparel.mod,-,40,1,2,3,4,5,6,900";
    const std::string looks =
        ",-1,-1,-1,a1.tex,a2.tex,a3.tex,a4.tex,b1.tex,b2.tex,b3.tex,b4.tex,0,1,2,3,1,3,7,mensapparel.tex";
    // substr(3) cuts the id 101 off but keeps the comma after it, so the same columns can follow
    // the ids 102 and 103. The fourth line differs in having cost 0.
    cBinFile f(table(base + "\n" + "102" + base.substr(3) + looks + "\n" + "103" + base.substr(3) + looks +
                     ",42\n104,Free,1,mensapparel.mod,-,40,1,2,3,4,5,6,0\n")
                   .c_str(),
               0);
    // Four lines are read but the answer is 3, because the dropped one is not counted.
    EXPECT_EQ(cCommod::csv_load(&f), 3);
    cCommod* short_line = cCommod::find_template(101);
    ASSERT_NE(short_line, nullptr);
    EXPECT_EQ(short_line->cost, 900);
    EXPECT_EQ(short_line->appeal[5], 6);
    // The short line ends before these columns, so they hold -1 for no value, while the texture
    // names and the icon stay null.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(short_line->tech[i], -1);
        EXPECT_EQ(short_line->fixture[i], -1);
    }
    EXPECT_EQ(short_line->floor_tex[0], nullptr);
    EXPECT_EQ(short_line->icon, nullptr);
    EXPECT_EQ(short_line->extra, -1);
    EXPECT_NE(short_line->model, nullptr);
    cCommod* full = cCommod::find_template(102);
    ASSERT_NE(full, nullptr);
    // The table gives bare file names. The reader puts the tiles folder before the floor and shell
    // textures and tex/commods before the icon.
    EXPECT_STREQ(full->floor_tex[3], "tiles/a4.tex");
    EXPECT_STREQ(full->shell_tex[0], "tiles/b1.tex");
    EXPECT_EQ(full->storefront[3], 3);
    EXPECT_EQ(full->fixture[2], 7);
    EXPECT_STREQ(full->icon_name, "tex/commods/mensapparel.tex");
    EXPECT_NE(full->icon, nullptr);
    EXPECT_EQ(full->extra, -1);
    EXPECT_EQ(cCommod::find_template(103)->extra, 42);
    // Cost 0: logged and dropped.
    EXPECT_EQ(cCommod::find_template(104), nullptr);
    EXPECT_NE(log().find("Invalid or incomplete entry commodity entry for Free cCommod::csv_load();"),
              std::string::npos);
}

// A model file that cannot be found does not make the line invalid: the entry is still listed and
// counted, so code that uses a template has to expect a null model.
TEST_F(TablesTest, GoodsWithoutTheirModelAreKept) {
    cBinFile f(table("201,Ghost,2,nothere.mod,-,10,3,3,3,3,3,3,500\n").c_str(), 0);
    EXPECT_EQ(cCommod::csv_load(&f), 1);
    ASSERT_NE(cCommod::find_template(201), nullptr);
    EXPECT_EQ(cCommod::find_template(201)->model, nullptr);
}

TEST_F(TablesTest, PlaceholderHeadsGiveWayToTheFirstEntry) {
    ASSERT_EQ(load_catalogues(), nullptr);
    // Emptying the catalogues first makes the placeholder added below the only fixture in the list
    // when the reader starts.
    free_catalogues();
    auto* p = new cStoreObject;
    p->placeholder = true;
    p->append_to(&g_store_object_catalogue);
    cBinFile f(table("// fixtures\n/* id, model, animation, size */\n1,clothesrack.mod,-,1\n"
                     "2,shelfunit.mod,-,1\n3,salescounter.mod,-,2\n4\n")
                   .c_str(),
               0);
    // The line with only an id adds nothing to the answer.
    EXPECT_EQ(cStoreObject::csv_load(&f), 3);
    ASSERT_NE(g_store_object_catalogue, nullptr);
    EXPECT_FALSE(static_cast<cStoreObject*>(g_store_object_catalogue)->placeholder);
    // Three and not four: the placeholder has left the list, and the first entry read, id 1, is
    // now its head. A pointer to the old head must not be kept across a load.
    EXPECT_EQ(cListNode::count_list(g_store_object_catalogue), 3u);
    EXPECT_EQ(g_store_object_catalogue->id, 1);
    EXPECT_EQ(find_store_object_template(3)->size, 2);
    EXPECT_EQ(find_store_object_template(4), nullptr); // an id without a model: skipped
    EXPECT_NE(log().find("Store fixture 4 has no model"), std::string::npos);
}

// These three readers answer with the lines that are not comments, not with the entries made. The
// atrium table has four lines and one comment, so it answers 3 although it holds just two atriums:
// the skipped line counts.
TEST_F(TablesTest, AtriumEntranceAndLiftReadersCountTheirLines) {
    struct Case {
        const char* text;
        i32 (*read)(cBinFile*);
        i32 answer;
        // The address of the list head, not its value, because the reader sets the head after this
        // table of cases is built.
        cListNode** head;
    } cases[] = {
        {"// atriums\n1,Garden "
         "Atrium,gardenatrium.mod,-,10,10,12000\n,skipped\n51,Clock,clocktower.mod,-,4,4,0\n",
         cAtrium::csv_load, 3, &g_atrium_catalogue},
        {"// a\n// b\n1,Doors,glassdoors.mod,-,1,1,1500\n", cEntrance::csv_load, 1, &g_entrance_catalogue},
        {"1,Lift,TYPE_LIFT,elevator.mod,-,1,1,9\n2,Up,TYPE_ESCALATOR,escalator.mod\n", cLift::csv_load, 2,
         &g_lift_catalogue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        cBinFile f(table(c.text).c_str(), 0);
        EXPECT_EQ(c.read(&f), c.answer);
        EXPECT_NE(*c.head, nullptr);
    }
    // The lookups come after the loop, so they also show that loading one catalogue leaves the
    // others in place.
    EXPECT_EQ(find_atrium_template(51)->size_x, 4);
    EXPECT_EQ(find_lift_template(1)->lift_kind, LIFT_NONE); // an unknown kind stays, unplaceable
    EXPECT_EQ(find_lift_template(2)->lift_kind, LIFT_ESCALATOR);
    EXPECT_EQ(find_lift_template(2)->cost, 0); // a short line keeps the defaults
    EXPECT_EQ(find_lift_template(2)->size_x, 1);
}

TEST_F(TablesTest, NumbersOutOfTheirRangeAreTakenAtTheBoundWithALogLine) {
    // All three numbers are outside their range: 0 rises to 1, 300 falls to MAP_SIZE and -5 rises
    // to 0. The entry is still kept, and a single log line gives the count of 3.
    cBinFile atriums(table("7,Wide,gardenatrium.mod,-,0,300,-5\n").c_str(), 0);
    EXPECT_EQ(cAtrium::csv_load(&atriums), 1);
    const cAtrium* a = find_atrium_template(7);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->size_x, 1);        // a footprint has a cell at least
    EXPECT_EQ(a->size_y, MAP_SIZE); // and fits the map
    EXPECT_EQ(a->cost, 0);          // building never pays
    // The limit has to be applied to the full number. Narrowed to 16 bits first, 99999 would
    // become -31073 and look like a negative cost.
    cBinFile lifts(table("9,Lift,TYPE_ESCALATOR,escalator.mod,-,1,2,99999\n").c_str(), 0);
    EXPECT_EQ(cLift::csv_load(&lifts), 1);
    EXPECT_EQ(find_lift_template(9)->cost, MAX_CATALOGUE_COST); // not wrapped into the i16
    // Only the price, -40, is out of range here. The cost of 900 is valid, so the line is kept,
    // unlike a goods line with cost 0, which is dropped.
    cBinFile goods(table("105,Odd,1,mensapparel.mod,-,-40,1,2,3,4,5,6,900\n").c_str(), 0);
    EXPECT_EQ(cCommod::csv_load(&goods), 1);
    EXPECT_EQ(cCommod::find_template(105)->price, 0);
    EXPECT_NE(log().find("atriums.csv: the entry 7 has 3 numbers out of range"), std::string::npos);
    EXPECT_NE(log().find("commods.csv: the entry 105 has 1 numbers out of range"), std::string::npos);
}
