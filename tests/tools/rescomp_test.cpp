// The content tools: the string-table source format, rescomp and mukpack run as the build runs
// them, and the data folder the build wrote.
#include "engine/platform/bin_file.h"
#include "engine/platform/files.h"
#include "engine/platform/string_table.h"
#include "platform/temp_dir.h"
#include "tools/rescomp/res_entry_kind.h"
#include "tools/rescomp/string_table_source.h"

#include "strings/buildstr_ids.h"
#include "strings/editorstr_ids.h"
#include "strings/income_str_ids.h"
#include "strings/mallinfo_ids.h"
#include "strings/marketing_ids.h"
#include "strings/message_ids.h"
#include "strings/messages_ids.h"
#include "strings/newgame_ids.h"
#include "strings/storestr_ids.h"
#include "strings/tech_ids.h"
#include "strings/windowmess_ids.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Checks the string-table parser and the header of text ids in process, then runs rescomp and
// mukpack as separate programs and opens their archives with the engine's readers. The last group
// looks up texts in the data folder that the build wrote. Those tests find the folder through
// QV_DATA_DIR, and the tool tests expect the programs beside this one. The id lists they check
// come from the generated headers included above.
TEST(StringTableSource, TextsEscapesAndComments) {
    const char* src = "# comment\n"
                      "\n"
                      "  # indented comment\n"
                      "31001 Plain text, with #, % and \"quotes\"   \n"
                      "-5\t\"  kept blanks  \"\r\n"
                      "7 \"\"\n"
                      "8 a\\nb\\t\\\\\\\"\\x41\n"
                      "9 \"ends in a backslash\\\\\"\n"
                      "2147483647 top\n"
                      "-2147483648 bottom";
    std::map<i32, std::string> t;
    std::string error;
    ASSERT_TRUE(parse_string_table_source(src, t, error)) << error;
    // Blanks at the end go when a text is unquoted and stay when it is quoted. A quote inside an
    // unquoted text is an ordinary character. In text 9 the last quote closes the text because the
    // backslash before it is itself escaped. The lowest id is written as a subtraction because
    // 2147483648 does not fit an int.
    std::map<i32, std::string> expect = {
        {31001, "Plain text, with #, % and \"quotes\""},
        {-5, "  kept blanks  "},
        {7, ""},
        {8, "a\nb\t\\\"A"},
        {9, "ends in a backslash\\"},
        {2147483647, "top"},
        {-2147483647 - 1, "bottom"},
    };
    EXPECT_EQ(t, expect);
}

TEST(StringTableSource, ErrorsNameTheLine) {
    // The id 4294967296 is 2 to the 32nd and would wrap to 0 if it were cut to 32 bits unchecked.
    // In "escaped end" the last quote is part of the text, so the closing one is missing. The
    // accented letter is two bytes above the ASCII range.
    struct Case {
        const char* src;
        const char* error_start;
    } cases[] = {
        {"1 a\n1 b\n", "line 2: id 1 given twice"},
        {"abc\n", "line 1: expected an id"},
        {"12a text\n", "line 1: expected a blank"},
        {"3\n", "line 1: no text"},
        {"4294967296 big\n", "line 1: expected an id"},
        {"1 \"open\n", "line 1: a text that starts"},
        {"1 \"escaped end\\\"\n", "line 1: a text that starts"},
        {"1 bad \\q\n", "line 1: unknown escape \\q"},
        {"1 bad \\x4\n", "line 1: \\x needs two hex digits"},
        {"1 ok\n2 caf\xc3\xa9\n", "line 2: only printable ASCII"},
        {"1 trailing \\", "line 1: '\\' at the end"},
    };
    for (const Case& c : cases) {
        std::map<i32, std::string> t;
        std::string error;
        EXPECT_FALSE(parse_string_table_source(c.src, t, error)) << c.src;
        // Compares the start of the message, so the end of the wording is free to change.
        EXPECT_EQ(error.rfind(c.error_start, 0), 0u) << c.src << " gave: " << error;
    }
}

TEST(StringTableSource, NamesGoWithTheirIds) {
    std::map<i32, std::string> t;
    std::vector<TextIdName> names;
    std::string error;
    ASSERT_TRUE(
        parse_string_table_source("MSG_B 20 Two words\n10 unnamed\n  _X9 -3 \"minus\"\n", t, error, &names))
        << error;
    // The name in front of an id is optional and stays out of the text. The map sorts by id, so
    // the order written here does not matter.
    EXPECT_EQ(t, (std::map<i32, std::string>{{20, "Two words"}, {10, "unnamed"}, {-3, "minus"}}));
    ASSERT_EQ(names.size(), 2u);
    // The names keep the order of the source instead, and a text without a name adds no item.
    EXPECT_EQ(names[0].name, "MSG_B");
    EXPECT_EQ(names[0].id, 20);
    EXPECT_EQ(names[1].name, "_X9");
    EXPECT_EQ(names[1].id, -3);

    // Names and ids have to be unique separately: "A 1" with "A 2" fails on the name, "A 1" with
    // "B 1" on the id. A word with a small letter in it is no name, nor is a name alone on its
    // line.
    struct Case {
        const char* src;
        const char* error_start;
    } cases[] = {
        {"A 1 a\nA 2 b\n", "line 2: name A given twice"}, {"A 1 a\nB 1 b\n", "line 2: id 1 given twice"},
        {"Ab 1 a\n", "line 1: a name is upper-case"},     {"NAME\n", "line 1: a name is upper-case"},
        {"NAME text\n", "line 1: expected an id"},        {"NAME 5\n", "line 1: no text"},
    };
    for (const Case& c : cases) {
        std::map<i32, std::string> texts;
        EXPECT_FALSE(parse_string_table_source(c.src, texts, error, &names)) << c.src;
        EXPECT_EQ(error.rfind(c.error_start, 0), 0u) << c.src << " gave: " << error;
    }
}

TEST(StringIdsHeader, ConstantsAndTheListOfThem) {
    std::string header, error;
    ASSERT_TRUE(string_ids_header("Messages", {{"MSG_A", 1001}, {"MSG_B", -2}}, header, error)) << error;
    EXPECT_NE(header.find("#pragma once"), std::string::npos);
    EXPECT_NE(header.find("constexpr int MSG_A = 1001;\n"), std::string::npos) << header;
    EXPECT_NE(header.find("constexpr int MSG_B = -2;\n"), std::string::npos) << header;
    // The list is called after the table in upper case and holds the constants, not their numbers,
    // in the order given.
    EXPECT_NE(header.find("constexpr int MESSAGES_TEXT_IDS[] = {MSG_A, MSG_B};\n"), std::string::npos)
        << header;
    // A table without names has no list (an empty array is no C++).
    ASSERT_TRUE(string_ids_header("tech", {}, header, error)) << error;
    EXPECT_EQ(header.find("TECH_TEXT_IDS"), std::string::npos) << header;
    // A digit cannot start a C++ identifier, so the name is refused even though this table has no
    // constants to write.
    EXPECT_FALSE(string_ids_header("9lives", {}, header, error));
    EXPECT_FALSE(error.empty());
}

TEST(ResEntryKinds, StringsAreRegistered) {
    const ResEntryKind* k = find_res_entry_kind("STRINGS");
    ASSERT_NE(k, nullptr);
    std::vector<u8> out;
    std::string error;
    EXPECT_TRUE(k->compile({"x.strings", "2 b\n1 a\n"}, out, error));
    // Four bytes at the head and nine for each one-letter text make 4 + 2 * 9 = 22.
    EXPECT_EQ(out.size(), 4u + 2 * (4 + 2 + 2 + 1));
    EXPECT_EQ(find_res_entry_kind("nothing"), nullptr);
}

namespace {

// Runs the built tools on files in the test's temporary folder. Arguments go through the shell, so
// a backslash in them has to be doubled for it, and error output lands in tool.err, which each run
// overwrites.
class Tools : public TempDirTest {
  protected:
    int run(const std::string& tool, const std::string& args) {
        // The tools are built beside this test program.
        std::string bin = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
        std::string cmd = bin + "/" + tool + " " + args + " 2>tool.err";
        // std::system returns a wait status, from which the tool's own exit code has to be
        // extracted. A tool that is not found gives the shell's 127, which matches none of the
        // codes expected below.
        return WEXITSTATUS(std::system(cmd.c_str()));
    }
};

} // namespace

TEST_F(Tools, RescompWritesOneEntryPerSource) {
    write("src/Messages.strings", "1017 The map could not be made.\n-1 minus one\n");
    write("src/tips.STRINGS", "9654 Easy\n");
    ASSERT_EQ(run("rescomp", "-o out.res src/Messages.strings src/tips.STRINGS"), 0) << read("tool.err");
    // An entry is named after its source file without folder and extension. The table is asked for
    // as "messages" though the file has a capital M, so case does not count.
    cStringTable m("out.res", "messages");
    EXPECT_EQ(m.count(), 2);
    EXPECT_STREQ(m.get(1017), "The map could not be made.");
    EXPECT_STREQ(m.get(-1), "minus one");
    // The temporary table lives until the whole comparison is done, so the text it returned can
    // still be read.
    EXPECT_STREQ(cStringTable("OUT.RES", "Tips").get(9654), "Easy");
}

TEST_F(Tools, RescompWritesTheTextIdsOfEachTable) {
    write("src/Messages.strings", "MSG_MAP_NOT_MADE 1017 The map could not be made.\n-1 minus one\n");
    // The folder after -t receives one header per table, named in lower case after the source.
    ASSERT_EQ(run("rescomp", "-o out.res -t ids src/Messages.strings"), 0) << read("tool.err");
    const std::string header = read("ids/messages_ids.h");
    EXPECT_NE(header.find("constexpr int MSG_MAP_NOT_MADE = 1017;\n"), std::string::npos) << header;
    EXPECT_EQ(header.find("= -1;"), std::string::npos) << "unnamed texts get no constant";
    // A clash of names refuses the source, and no archive is written.
    write("src/Messages.strings", "A 1 a\nA 2 b\n");
    EXPECT_EQ(run("rescomp", "-o bad.res -t ids src/Messages.strings"), 1);
    EXPECT_NE(read("tool.err").find("name A given twice"), std::string::npos) << read("tool.err");
    EXPECT_FALSE(exists("bad.res"));
}

TEST_F(Tools, RescompRefusesBadSourcesAndWritesNothing) {
    write("bad.strings", "1 a\n1 b\n");
    write("good.strings", "1 a\n");
    write("x.dialogue", "?");
    // The name has 19 characters, four over the limit.
    write("entry_name_too_long.strings", "1 a\n");
    // Several cases put a source that compiles in front of one that fails, to show that the
    // archive waits until all of them have passed. The archive name is the same throughout, so a
    // file left by one case would fail the next.
    struct Case {
        const char* args;
        const char* message;
    } cases[] = {
        {"-o o.res good.strings bad.strings", "bad.strings: line 2: id 1 given twice"},
        {"-o o.res x.dialogue", "no entry kind"},
        {"-o o.res missing.strings", "cannot be read"},
        {"-o o.res good.strings entry_name_too_long.strings", "over 15 characters"},
        {"-o o.res good.strings good.strings", "given twice"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run("rescomp", c.args), 1) << c.args;
        EXPECT_NE(read("tool.err").find(c.message), std::string::npos) << c.args << ": " << read("tool.err");
        EXPECT_FALSE(exists("o.res")) << c.args;
    }
    // A wrong command line exits with 2, unlike the 1 for a source that is refused.
    EXPECT_EQ(run("rescomp", "good.strings"), 2); // no output named
}

TEST_F(Tools, MukpackPacksFoldersAndNamedFiles) {
    write("art/tiles/Grass.tex", "grass");
    write("art/tiles/sub/b.tex", "b");
    write("other.bin", "other");
    // A folder is packed with paths relative to itself, so art does not appear in them. The form
    // NAME=FILE stores one file under a chosen path; after C++ and the shell have each taken their
    // share of the backslashes, one is left.
    ASSERT_EQ(run("mukpack", "-o tex.muk art extra\\\\o.bin=other.bin"), 0) << read("tool.err");
    struct Case {
        const char* path;
        const char* data;
    } cases[] = {
        {"tex\\tiles\\grass.tex", "grass"}, {"TEX/TILES/SUB/B.TEX", "b"}, {"tex\\extra\\o.bin", "other"}};
    for (const Case& c : cases) {
        // The first part of the path is the archive's name without its extension. No tex folder is
        // written here, so the data has to come from inside tex.muk.
        cBinFile f(c.path, 0);
        ASSERT_TRUE(f.is_open()) << c.path;
        char buf[16] = {};
        // At most 15 bytes are read into 16 zeroed ones, so the text is terminated whatever the
        // length.
        f.read(buf, 1, sizeof buf - 1);
        EXPECT_STREQ(buf, c.data) << c.path;
    }
    write("art2/a.tex", "1");
    // This needs a file system that tells a.tex from A.TEX. In the archive, where lookups ignore
    // case, the two would be one name.
    write("art2/A.TEX", "2");
    EXPECT_EQ(run("mukpack", "-o dup.muk art2"), 1); // one name in two cases
    EXPECT_FALSE(exists("dup.muk"));
}

// What the build put in the data folder, read as the game reads it.
TEST(DataFolder, WindowTextsAreThere) {
    const char* data = std::getenv("QV_DATA_DIR");
    // Checked first because a std::string cannot be built from null.
    ASSERT_NE(data, nullptr);
    std::string path = std::string(data) + "/WIN.RES";
    cStringTable t(path.c_str(), "WindowMess");
    // A missing id yields the text "(null)" rather than a null pointer, so that text is what the
    // lookup must not return.
    for (i32 id : {30000, 30001, 30002, 30003, 30004, 31001, 31002, 31005})
        EXPECT_STRNE(t.get(id), "(null)") << id;
    EXPECT_STREQ(t.get(31005), "OK");
    // This text is a format string; without its %s the value put in at run time would have no
    // place.
    EXPECT_NE(std::string(t.get(30001)).find("%s"), std::string::npos);
}

// Every text id the code names (the generated headers) has its text in the built table. A text
// taken out of a source takes its name with it, so code that names it no longer compiles.
TEST(DataFolder, EveryNamedTextIsInItsTable) {
    const char* data = std::getenv("QV_DATA_DIR");
    ASSERT_NE(data, nullptr);
    // Builds the ids of a range with both ends included, for a table that is read by row number
    // rather than by named constants; an upside-down range gives none.
    const auto every_id = [](i32 first, i32 last) {
        std::vector<i32> ids;
        for (i32 id = first; id <= last; ++id) ids.push_back(id);
        return ids;
    };
    struct Table {
        const char* archive;
        const char* name;
        std::vector<i32> ids;
    } tables[] = {
        {"STRINGS.RES", "Messages", {std::begin(MESSAGES_TEXT_IDS), std::end(MESSAGES_TEXT_IDS)}},
        {"STRINGS.RES", "tech", {std::begin(TECH_TEXT_IDS), std::end(TECH_TEXT_IDS)}},
        {"STRINGS.RES", "marketing", {std::begin(MARKETING_TEXT_IDS), std::end(MARKETING_TEXT_IDS)}},
        {"STRINGS.RES", "message", {std::begin(MESSAGE_TEXT_IDS), std::end(MESSAGE_TEXT_IDS)}},
        {"STRINGS.RES", "StoreStr", {std::begin(STORESTR_TEXT_IDS), std::end(STORESTR_TEXT_IDS)}},
        {"STRINGS.RES", "BuildStr", {std::begin(BUILDSTR_TEXT_IDS), std::end(BUILDSTR_TEXT_IDS)}},
        {"STRINGS.RES", "editorStr", {std::begin(EDITORSTR_TEXT_IDS), std::end(EDITORSTR_TEXT_IDS)}},
        {"STRINGS.RES", "income_str", every_id(INCOME_ROW_FIRST, INCOME_ROW_LAST)}, // read row by row
        {"STRINGS.RES", "mallInfo", {std::begin(MALLINFO_TEXT_IDS), std::end(MALLINFO_TEXT_IDS)}},
        {"STRINGS.RES", "newgame", {std::begin(NEWGAME_TEXT_IDS), std::end(NEWGAME_TEXT_IDS)}},
        {"WIN.RES", "WindowMess", {std::begin(WINDOWMESS_TEXT_IDS), std::end(WINDOWMESS_TEXT_IDS)}},
    };
    for (const Table& table : tables) {
        cStringTable t((std::string(data) + "/" + table.archive).c_str(), table.name);
        // Without this check an empty list would skip the loop below and pass.
        EXPECT_GT(table.ids.size(), 0u) << table.name;
        for (i32 id : table.ids) EXPECT_STRNE(t.get(id), "(null)") << table.name << " " << id;
    }
}

// The tables of tips that the code looks up by control id name no ids; each still has to be in
// the built archive, or its dialog shows no tips at all.
TEST(DataFolder, EveryTipTableIsBuilt) {
    const char* data = std::getenv("QV_DATA_DIR");
    ASSERT_NE(data, nullptr);
    for (const char* name : {"FinancialStr", "hire", "options", "setDemo", "shopper"}) {
        cStringTable t((std::string(data) + "/STRINGS.RES").c_str(), name);
        // A count above zero shows that the table was found under this name and holds at least one
        // text.
        EXPECT_GT(t.count(), 0) << name;
    }
}
