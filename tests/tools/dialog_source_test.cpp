// Dialog and image-list sources and the entries rescomp writes from them.
#include "tools/rescomp/dialog_ids.h"
#include "tools/rescomp/dialog_source.h"
#include "tools/rescomp/res_entry_kind.h"

#include "dialogs/test/Backdrop.h"
#include "dialogs/test/Widgets.h"

#include <gtest/gtest.h>

// Parses dialog and image-list sources held in string literals and checks the values, the messages
// for bad input and the exact bytes compiled from them. A parsed DialogSource is also turned into
// a C++ header of control constants, which is compared as text. The last test uses constants from
// headers that the content build generated, so that build has to run before this program compiles.
TEST(DialogSource, EveryControlTypeAndItsValues) {
    const char* src = "# every control type\n"
                      "dialog\n"
                      "  rect -10 20 300 200\n"
                      "  style NOFRAME | 0x10\n"
                      "  backdrop \"models/back.hrc\"\n"
                      "button 10\n"
                      "  rect 1 2 3 4\n"
                      "  style 0x01|NOTAB\n"
                      "  colours 139 140\n"
                      "  name \"ok\"\n"
                      "  caption \"~OK\"\n"
                      "  caption2 \"On \\\"x\\\"\\n\"\n"
                      "static 11\n  text \"~Name:\"\n"
                      "image 12\n  file \"tex/a.tex\"\n  style 0x100\n"
                      "edit 13\n  max 20\n"
                      "scrollbar 14\n  range 10\n  page 3\n"
                      "list 15\n"
                      "imagebutton 16\n  images \"TestImages\"\n"
                      "button3d 17\n  model \"models/b.hrc\"\n"
                      "dropdown 18   # trailing comment\n";
    DialogSource d;
    std::string error;
    ASSERT_TRUE(parse_dialog_source(src, d, error)) << error;
    EXPECT_EQ(d.x, -10);
    EXPECT_EQ(d.w, 300);
    // NOFRAME contributes 0x40000000 and the number 0x10 is added to it. The button's style
    // further down joins its parts without blanks around the bar, so both spellings have to parse.
    EXPECT_EQ(d.style, 0x40000010u);
    EXPECT_EQ(d.backdrop, "models/back.hrc");
    // Controls keep the order of the source, and the indexes below depend on it: 0 button, 1
    // static, 2 image, 3 edit, 4 scrollbar, 5 list, 6 imagebutton, 7 button3d, 8 dropdown.
    ASSERT_EQ(d.controls.size(), 9u);
    const ControlSource& b = d.controls[0];
    EXPECT_EQ(b.type, CONTROL_TEXT_BUTTON);
    EXPECT_EQ(b.style, 0x08000001u);
    EXPECT_EQ(b.text_colour, 139u);
    EXPECT_EQ(b.text, "~OK");
    // The source spells the quotes and the line end as escapes; the parsed text holds the real
    // characters.
    EXPECT_EQ(b.text2, "On \"x\"\n");
    EXPECT_EQ(d.controls[2].style, 0x101u); // a static image gets bit 0x01
    // One text field serves several control types: a caption for a button, a file for an image, a
    // list name for an image button.
    EXPECT_EQ(d.controls[2].text, "tex/a.tex");
    // The numbers share fields in the same way: value1 is the edit's maximum, value2 the
    // scrollbar's page.
    EXPECT_EQ(d.controls[3].value1, 20u);
    EXPECT_EQ(d.controls[4].value2, 3u);
    EXPECT_EQ(d.controls[6].text, "TestImages");
    EXPECT_EQ(d.controls[8].type, CONTROL_DROP_DOWN);
}

TEST(DialogSource, ErrorsNameTheLine) {
    // The cases cover the structure of the source, the number and range of values, and quoting. A
    // rect value of 40000 passes the signed 16-bit limit of 32767. "widget 3" is reported as a
    // dialog attribute because the dialog block is still open and the word starts no control. An
    // empty source has no line to name.
    struct Case {
        const char* src;
        const char* error_start;
    } cases[] = {
        {"button 1\n", "line 1: the source starts"},
        {"dialog\ndialog\n", "line 2: the dialog block is given twice"},
        {"dialog\nbutton 1\nstatic 1\n", "line 3: control id 1 given twice"},
        {"dialog\nbutton\n", "line 2: button needs its id"},
        {"dialog\nrect 1 2 3\n", "line 2: rect needs four"},
        {"dialog\nrect 1 2 3 40000\n", "line 2: a dialog's rect is 16-bit"},
        {"dialog\nstyle NOFRAME |\n", "line 2: style needs values"},
        {"dialog\nstyle BOLD\n", "line 2: \"BOLD\" is neither"},
        {"dialog\nedit 3\ncaption \"x\"\n", "line 3: \"caption\" is not an attribute"},
        {"dialog\nbutton 3\ncaption x\n", "line 3: caption needs one text"},
        {"dialog\nbutton 3\ncaption \"x\n", "line 3: a text without"},
        {"dialog\nbutton 3\ncaption \"\\q\"\n", "line 3: unknown escape"},
        {"dialog\nbutton 3\ncolours 1\n", "line 3: colours needs"},
        {"dialog\nwidget 3\n", "line 2: unknown dialog attribute"},
        {"", "no \"dialog\" block"},
    };
    for (const Case& c : cases) {
        DialogSource d;
        std::string error;
        EXPECT_FALSE(parse_dialog_source(c.src, d, error)) << c.src;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; the rest of the wording may change freely.
        EXPECT_EQ(error.rfind(c.error_start, 0), 0u) << c.src << " gave: " << error;
    }
}

TEST(DialogSource, EntryBytes) {
    const ResEntryKind* k = find_res_entry_kind("dialog");
    ASSERT_NE(k, nullptr);
    std::vector<u8> out;
    std::string error;
    ASSERT_TRUE(
        k->compile({"x.dialog", "dialog\nrect -1 2 3 4\nstyle 5\nedit 7\nmax 9\nname \"n\"\n"}, out, error))
        << error;
    // The rect is four little-endian 16-bit numbers, so -1 becomes ff ff. The style 5 and the
    // control count 1 follow with 32 bits each.
    std::vector<u8> expect = {0xff, 0xff, 2, 0, 3, 0, 4, 0, 5, 0, 0, 0, 1, 0, 0, 0}; // header, no backdrop
    expect.insert(expect.end(), {3, 0, 0, 0, 7, 0, 0, 0});                           // type 3, id 7
    // The edit sets none of these fields, and unset fields are still written, as zeros, so what
    // follows keeps its place.
    expect.insert(expect.end(), 28, 0); // rectangle, style, colours
    // A 16-bit length comes before the characters of the name, with no terminator after them, and
    // then the maximum 9 in 32 bits. The source gives max before name; the entry has its own fixed
    // order.
    expect.insert(expect.end(), {1, 0, 'n', 9, 0, 0, 0});
    EXPECT_EQ(out, expect);
}

TEST(ImageListSource, ItemsAndName) {
    const ResEntryKind* k = find_res_entry_kind("IMAGES");
    ASSERT_NE(k, nullptr);
    std::vector<u8> out;
    std::string error;
    ASSERT_TRUE(k->compile({"dir/Play.images", "values 1 2\nimage \"t.tex\" 0 20\n"}, out, error)) << error;
    // The name comes from the file, without folder and extension and with its capital kept. Then
    // come the two values, an item count of 1, and the item: its file name with a length of 5,
    // then 0 and 20. Numbers take 32 bits and text lengths 16, 33 bytes in all.
    const u8 expect[] = {4, 0, 'P', 'l', 'a', 'y', 1,   0,   0, 0, 2, 0, 0,  0, 1, 0, 0,
                         0, 5, 0,   't', '.', 't', 'e', 'x', 0, 0, 0, 0, 20, 0, 0, 0};
    EXPECT_EQ(out, std::vector<u8>(std::begin(expect), std::end(expect)));
    ImageListSource l;
    EXPECT_FALSE(parse_image_list_source("image t.tex 0 0\n", l, error));
    EXPECT_EQ(error.rfind("line 1: image needs", 0), 0u) << error;
    EXPECT_FALSE(parse_image_list_source("\nsize 1\n", l, error));
    EXPECT_EQ(error.rfind("line 2: unknown keyword", 0), 0u) << error;
}

TEST(DialogIds, NamedControlsBecomeConstantsOfTheDialog) {
    DialogSource d;
    std::string error;
    ASSERT_TRUE(parse_dialog_source("dialog\n"
                                    "button 10\n    name \"ok\"\n"
                                    "static 11\n"
                                    "edit 12\n    name \"shop name-2\"\n",
                                    d, error))
        << error;
    std::string header;
    ASSERT_TRUE(dialog_ids_header(d, "Hire", header, error)) << error;
    EXPECT_NE(header.find("#pragma once"), std::string::npos);
    EXPECT_NE(header.find("constexpr int HIRE_OK = 10;\n"), std::string::npos) << header;
    // The dialog's name becomes the prefix, letters turn to upper case, and the blank and the
    // hyphen both become underscores.
    EXPECT_NE(header.find("constexpr int HIRE_SHOP_NAME_2 = 12;\n"), std::string::npos) << header;
    EXPECT_EQ(header.find("= 11;"), std::string::npos) << "unnamed controls get no constant";
    // Each row pairs a constant with its control type, 1 for the button and 3 for the edit. The
    // static control has no name and so no row.
    EXPECT_NE(header.find("HIRE_CONTROL_TABLE[][2] = {\n    {HIRE_OK, 1},\n    {HIRE_SHOP_NAME_2, 3},\n};"),
              std::string::npos)
        << header;
    EXPECT_NE(header.find("HIRE_CONTROL_COUNT = 2;"), std::string::npos) << header;

    // Without a named control the table still compiles, empty.
    DialogSource bare;
    ASSERT_TRUE(parse_dialog_source("dialog\nstatic 11\n", bare, error)) << error;
    ASSERT_TRUE(dialog_ids_header(bare, "Bare", header, error)) << error;
    // C++ has no arrays of length zero, so the table keeps one zeroed row, and the count of 0
    // tells a loop to skip it.
    EXPECT_NE(header.find("BARE_CONTROL_TABLE[1][2] = {};"), std::string::npos) << header;
    EXPECT_NE(header.find("BARE_CONTROL_COUNT = 0;"), std::string::npos) << header;
}

TEST(DialogIds, RefusesNamesThatClashOrMakeNoIdentifier) {
    // Clashes are judged on the finished identifier: "ok" and "OK" both give HIRE_OK, "a-b" and "a
    // b" both give HIRE_A_B, and "control table" would collide with the header's own
    // HIRE_CONTROL_TABLE. A dialog name that is empty or starts with a digit cannot begin an
    // identifier.
    struct Case {
        const char* source;
        const char* dialog;
    } cases[] = {
        {"dialog\nbutton 10\n    name \"ok\"\nbutton 11\n    name \"OK\"\n", "Hire"},
        {"dialog\nbutton 10\n    name \"a-b\"\nbutton 11\n    name \"a b\"\n", "Hire"},
        {"dialog\nbutton 10\n    name \"ok\"\n", "2nd"},
        {"dialog\nbutton 10\n    name \"control table\"\n", "Hire"},
        {"dialog\nbutton 10\n    name \"Control-Count\"\n", "Hire"},
        {"dialog\n", ""},
    };
    for (const Case& c : cases) {
        DialogSource d;
        std::string error, header;
        // The parser accepts these names; the refusal has to come from the header step, so parsing
        // must succeed first.
        ASSERT_TRUE(parse_dialog_source(c.source, d, error)) << error;
        EXPECT_FALSE(dialog_ids_header(d, c.dialog, header, error)) << c.source;
        EXPECT_FALSE(error.empty());
    }
}

// The content build writes a header per dialog source; the test dialog's come from it.
TEST(DialogIds, TheTestDialogsHeadersHoldTheirControls) {
    // These numbers repeat the ids in the test dialogs' sources, so renumbering a control there
    // means changing it here too.
    EXPECT_EQ(WIDGETS_OK, 14);
    EXPECT_EQ(WIDGETS_SHOPS, 20);
    EXPECT_EQ(BACKDROP_BUTTON3D, 11);
}
