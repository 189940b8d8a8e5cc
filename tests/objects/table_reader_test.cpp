// The data tables' shared rules: separators, comments, skipped lines, long lines, numbers and
// the keyword columns.
#include "objects_fixture.h"
#include "world/lift.h"
#include "world/map_object.h"
#include "world/table_reader.h"

#include <fstream>

namespace {

// Drains the table through a single reader and copies every row out, since one fields vector
// serves all the calls to next(). The two counters are optional: a null pointer leaves that answer
// out.
std::vector<std::vector<std::string>> read_all(const std::string& path, i32* lines = nullptr,
                                               i32* comments = nullptr) {
    cBinFile f(path.c_str(), 0);
    cTableReader r(&f);
    std::vector<std::vector<std::string>> out;
    std::vector<std::string> fields;
    while (r.next(&fields)) out.push_back(fields);
    // Taken after the loop, so the counts cover the whole file, including lines that gave no row.
    if (lines) *lines = r.lines();
    if (comments) *comments = r.comments();
    return out;
}

class TableReaderTest : public cObjectsTest {
  protected:
    std::string table(const std::string& text) {
        std::string p = scratch("t.csv");
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
};

} // namespace

// Carriage return and line feed separate fields just as the comma does, so a line can be split
// with its ending still on, and a line of separators alone gives an empty list.
TEST(TableFields, SplitAtRunsOfSeparators) {
    struct Case {
        const char* line;
        std::vector<std::string> fields;
    } cases[] = {
        {"1,Bench,4", {"1", "Bench", "4"}}, {"1,,Bench", {"1", "Bench"}}, // an empty column makes no field
        {"1,,,,2\r\n", {"1", "2"}},         {"a\rb\nc", {"a", "b", "c"}}, {",,,", {}},
        {"  x , y", {"  x ", " y"}}, // blanks belong to the fields
    };
    for (const Case& c : cases) EXPECT_EQ(cTableReader::split(c.line), c.fields) << c.line;
}

TEST(TableFields, NumbersReadAsAtoi) {
    struct Case {
        const char* text;
        i32 value;
    } cases[] = {{"42", 42},
                 {"  -7", -7},
                 {"+3x", 3},
                 {"x3", 0},
                 {"", 0},
                 {"12.9", 12},
                 {"99999999999", 2147483647},
                 {"-99999999999", -2147483647 - 1}};
    // Leading blanks and a sign are accepted, reading stops at the first character that is no
    // digit, and text without a leading number gives 0. Values too large for 32 bits stop at the
    // nearest limit instead of wrapping.
    for (const Case& c : cases) EXPECT_EQ(cTableReader::to_int(c.text), c.value) << c.text;
    // Narrowed to the field's width by truncation.
    std::vector<std::string> f = {"300", "70000"};
    cFieldCursor cur(f);
    u8 small = 0;
    i16 word = 0;
    // Each call takes the next field and moves on. 300 leaves 300 - 256 = 44 in the u8, and 70000
    // leaves 70000 - 65536 = 4464 in the i16, both still answering true.
    EXPECT_TRUE(cur.number(&small));
    EXPECT_TRUE(cur.number(&word));
    EXPECT_EQ(small, 44);
    EXPECT_EQ(word, 4464);
    EXPECT_FALSE(cur.number(&word)); // the line has ended: the default stays
    EXPECT_EQ(word, 4464);
}

TEST_F(TableReaderTest, CommentsSkippedLinesAndEmptyLines) {
    i32 lines = 0, comments = 0;
    // Eight lines give three rows: two comments, a line that starts with a separator, an empty
    // line and a lone comma drop out. A single slash does not open a comment, and the last line
    // needs no line feed.
    auto rows = read_all(table("// header\n/* more */\n,skipped,line\n\n1,a\n/not a comment\n,\n2,b"), &lines,
                         &comments);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"1", "a"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"/not a comment"}));
    EXPECT_EQ(rows[2], (std::vector<std::string>{"2", "b"}));
    EXPECT_EQ(lines, 8);
    EXPECT_EQ(comments, 2);
}

TEST_F(TableReaderTest, LongLinesAreReadAsSeveral) {
    // The line has 2 + 1100 + 2 characters before its line feed. The first piece takes "7," and
    // 1021 of the x's, so the remaining 79 open a second row together with the 9.
    std::string longline = "7," + std::string(1100, 'x') + ",9\n";
    auto rows = read_all(table(longline + "8,y\n"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].size(), 2u);
    EXPECT_EQ(rows[0][0], "7");
    EXPECT_EQ(rows[0][1].size(), 1021u); // 1023 characters in the first piece
    EXPECT_EQ(rows[1], (std::vector<std::string>{std::string(79, 'x'), "9"}));
    EXPECT_EQ(rows[2], (std::vector<std::string>{"8", "y"}));
}

// The underscore is optional as well as the case, and two words may share a category, as RIDE and
// kid_ride do. Unknown, empty and null words fall back to a category instead of failing.
TEST(TableKeywords, MapObjectCategoriesIgnoreCase) {
    struct Case {
        const char* word;
        i32 category;
    } cases[] = {{"BANNER", 0}, {"trash_can", 18}, {"Trashcan", 18}, {"FALL_DECO", 3},    {"falldeco", 3},
                 {"RIDE", 7},   {"kid_ride", 7},   {"PHONE", 17},    {"WINTER_DECO", 20}, {"CAMERA", 10},
                 {"TREES", 21}, {"", 21},          {"NONE", 21}};
    for (const Case& c : cases) EXPECT_EQ(cMapObject::category_from_keyword(c.word), c.category) << c.word;
    EXPECT_EQ(cMapObject::category_from_keyword(nullptr), CATEGORY_NONE);
}

// Unlike the map object categories, these must match in case and length. Since split keeps blanks,
// a space before the comma in a table is enough to lose the kind.
TEST(TableKeywords, LiftKindsAreExact) {
    EXPECT_EQ(cLift::kind_from_keyword("TYPE_STAIRS"), LIFT_STAIRS);
    EXPECT_EQ(cLift::kind_from_keyword("TYPE_ESCALATOR"), LIFT_ESCALATOR);
    EXPECT_EQ(cLift::kind_from_keyword("TYPE_ELEVATOR"), LIFT_ELEVATOR);
    EXPECT_EQ(cLift::kind_from_keyword("type_elevator"), LIFT_NONE);
    EXPECT_EQ(cLift::kind_from_keyword("TYPE_ELEVATOR "), LIFT_NONE);
}
