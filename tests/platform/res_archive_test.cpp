// .res archives and string tables, from archives written by the project's writers.
#include "engine/platform/bin_file.h"
#include "engine/platform/res_archive.h"
#include "engine/platform/string_table.h"
#include "platform/temp_dir.h"
#include "tools/formats/muk_writer.h"
#include "tools/formats/res_writer.h"
#include "tools/formats/string_table_writer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds the bytes of a string table from id and text pairs. A pair the writer refuses fails the
// calling test here, so a bad fixture is not mistaken for a reader fault.
std::vector<u8> table(std::initializer_list<std::pair<i32, const char*>> texts) {
    cStringTableWriter t;
    for (auto& [id, text] : texts) EXPECT_TRUE(t.add(id, text));
    return t.build();
}

std::vector<u8> bytes_of(std::string_view s) {
    return std::vector<u8>(s.begin(), s.end());
}

class Res : public TempDirTest {
  protected:
    void save(const std::string& rel, const cResWriter& w) {
        cByteWriter b = w.build();
        save_bytes(rel, b.data());
    }
    // The string is made from a pair of iterators, not from a C string, so zero bytes inside the
    // archive are kept.
    void save_bytes(const std::string& rel, const std::vector<u8>& b) {
        write(rel, std::string(b.begin(), b.end()));
    }
    std::string entry_text(const char* path, const char* name, size_t n) {
        std::unique_ptr<cBinFile> f(res_open_entry(path, name, nullptr));
        if (!f) return "<none>";
        std::string s(n, '\0');
        s.resize(f->read(s.data(), 1, static_cast<u32>(n)));
        return s;
    }
};

} // namespace

TEST_F(Res, EntriesAreFoundByNameWithoutRegardToCase) {
    cResWriter w;
    ASSERT_TRUE(w.add("Messages", bytes_of("first")));
    // Fifteen characters plus the zero byte fill the 16-byte name field exactly, so this is the
    // longest name that is accepted.
    ASSERT_TRUE(w.add("Dialog_15_chars", bytes_of("second")));
    EXPECT_FALSE(w.add("MESSAGES", bytes_of("x")));         // same name in another case
    EXPECT_FALSE(w.add("sixteen_chars_xx", bytes_of("x"))); // no room for the zero byte
    EXPECT_FALSE(w.add("", bytes_of("x")));
    save("a.res", w);
    // "Message" and "Messages2" are one character shorter and longer than a stored name: neither a
    // prefix nor an extension may match.
    struct Case {
        const char* name;
        const char* data;
    } cases[] = {
        {"Messages", "first"}, {"MESSAGES", "first"}, {"dialog_15_CHARS", "second"},
        {"Message", "<none>"}, {"", "<none>"},        {"Messages2", "<none>"},
    };
    // The length to read is 5 for "first" and 6 for "second", the only expected text that starts
    // with 's'.
    for (const Case& c : cases)
        EXPECT_EQ(entry_text("a.res", c.name, 5 + (c.data[0] == 's')), c.data) << c.name;
    // Starts at 99 so that the 0 checked below must have been stored by the call. The archive's
    // file name is also given in another case.
    u32 header = 99;
    std::unique_ptr<cBinFile> f(res_open_entry("A.RES", "messages", &header));
    EXPECT_NE(f, nullptr);
    EXPECT_EQ(header, 0u);
    EXPECT_EQ(res_open_entry("missing.res", "Messages", nullptr), nullptr);
}

TEST_F(Res, SignatureAndDirectoryFaults) {
    cResWriter w;
    w.add("Messages", bytes_of("first"));
    // A sound one-entry archive. Each case below damages its own copy in one place, so a failure
    // points at that place.
    std::vector<u8> good = w.build().data();
    struct Case {
        const char* what;
        std::vector<u8> bytes;
    };
    std::vector<Case> cases;
    auto with = [&](size_t at, u8 v) {
        auto b = good;
        b[at] = v;
        return b;
    };
    cases.push_back({"last signature byte", with(RES_SIGNATURE_SIZE - 1, 0x1b)});
    cases.push_back({"first signature byte", with(0, 'q')});
    // A zero first byte makes the record's name empty, which ends the directory before "Messages"
    // is reached.
    cases.push_back({"first record empty", with(RES_HEADER_SIZE, 0)});
    cases.push_back({"cut in the signature", std::vector<u8>(good.begin(), good.begin() + 30)});
    cases.push_back(
        {"cut in the first name", std::vector<u8>(good.begin(), good.begin() + RES_HEADER_SIZE + 8)});
    // The name takes 16 bytes, so 18 bytes of the record leave only two bytes of the offset.
    cases.push_back(
        {"cut in the first offset", std::vector<u8>(good.begin(), good.begin() + RES_HEADER_SIZE + 18)});
    for (const Case& c : cases) {
        save_bytes("b.res", c.bytes);
        EXPECT_EQ(entry_text("b.res", "Messages", 5), "<none>") << c.what;
    }
    // Without the terminating record the directory ends at the end of the file.
    std::vector<u8> bare(good.begin(), good.begin() + RES_HEADER_SIZE + RES_RECORD_SIZE);
    // The lookup asks for "Other", so the reader has to pass the one record and meet the end of
    // the file.
    save_bytes("c.res", bare);
    EXPECT_EQ(entry_text("c.res", "Other", 5), "<none>");
}

TEST_F(Res, ArchivesMayComeFromAMuk) {
    cResWriter w;
    w.add("WindowMess", table({{31001, "Not now."}}));
    cByteWriter res = w.build();
    cMukWriter m;
    m.add("win.res", res.data().data(), res.size());
    m.add("other.bin", "zzzz");
    cByteWriter muk = m.build();
    // Only ui.muk is written and no ui folder exists, so ui\win.res can be found only inside the
    // muk.
    write("ui.muk", std::string(muk.data().begin(), muk.data().end()));
    cStringTable t("ui\\win.res", "WindowMess");
    EXPECT_EQ(t.count(), 1);
    EXPECT_STREQ(t.get(31001), "Not now.");
}

TEST_F(Res, StringTablesWithSignedAndMissingIds) {
    cResWriter w;
    // The ids are added out of order to show that the writer sorts them. The lowest i32 is written
    // as a subtraction because 2147483648 does not fit an int.
    w.add("Signed",
          table({{3, "three"}, {-5, "minus five"}, {1000, "thousand"}, {-2147483647 - 1, "lowest"}}));
    w.add("Empty", table({}));
    w.add("Blank", table({{7, ""}}));
    save("strings.res", w);
    cStringTable t("strings.res", "signed");
    ASSERT_EQ(t.count(), 4);
    EXPECT_EQ(t.entry(0).id, -2147483647 - 1); // written in signed order
    // The misses fall in each gap: -6 between the lowest id and -5, 0 between -5 and 3, 4 between
    // 3 and 1000, and two above the last.
    struct Case {
        i32 id;
        const char* text;
    } cases[] = {
        {-5, "minus five"}, {3, "three"},  {1000, "thousand"}, {-2147483647 - 1, "lowest"}, {0, "(null)"},
        {-6, "(null)"},     {4, "(null)"}, {1001, "(null)"},   {2147483647, "(null)"}, // above the last
    };
    for (const Case& c : cases) EXPECT_STREQ(t.get(c.id), c.text) << c.id;
    EXPECT_STREQ(cStringTable("strings.res", "Empty").get(0), "(null)");
    // A stored empty text comes back as "", which keeps it apart from a missing id's "(null)".
    EXPECT_STREQ(cStringTable("strings.res", "Blank").get(7), "");
    EXPECT_EQ(cStringTable("strings.res", "Nope").count(), 0);
    EXPECT_STREQ(cStringTable("nothing.res", "Signed").get(3), "(null)");
}

TEST_F(Res, DamagedTablesKeepWhatWasRead) {
    std::vector<u8> three = table({{1, "one"}, {2, "two"}, {3, "three"}});
    struct Case {
        const char* what;
        std::vector<u8> data;
        i32 count;
    };
    std::vector<Case> cases;
    cases.push_back({"third text cut short", std::vector<u8>(three.begin(), three.end() - 2), 2});
    // Takes off the five letters of "three" and the two-byte length before them.
    cases.push_back({"third length missing", std::vector<u8>(three.begin(), three.end() - 5 - 2), 2});
    {
        auto b = three;
        // All four count bytes are 0xff, so the reader has to stop at the end of the data and
        // still keep the three good entries.
        b[0] = 0xff, b[1] = 0xff, b[2] = 0xff, b[3] = 0xff; // count far beyond the bytes
        cases.push_back({"huge count", b, 3});
    }
    {
        auto b = three;
        // The length is stored low byte first: 0x01, 0xfa is 0xfa01, or 64001, one more than the
        // writer accepts. Reading stops there, so the two good texts after it are lost too.
        b[4 + 4 + 2] = 0x01, b[4 + 4 + 3] = 0xfa; // first text 64001 bytes long
        cases.push_back({"over-long first text", b, 0});
    }
    cases.push_back({"count cut short", std::vector<u8>(three.begin(), three.begin() + 2), 0});
    for (const Case& c : cases) {
        // The table is the archive's last entry, so what is cut is cut for the reader too.
        cResWriter w;
        w.add("T", c.data);
        save("d.res", w);
        cStringTable t("d.res", "T");
        EXPECT_EQ(t.count(), c.count) << c.what;
        if (c.count >= 2) {
            EXPECT_STREQ(t.get(2), "two") << c.what;
        }
        EXPECT_STREQ(t.get(3), c.count == 3 ? "three" : "(null)") << c.what;
    }
}

TEST(StringTableWriter, RefusesDuplicatesAndOverlongTexts) {
    cStringTableWriter t;
    EXPECT_TRUE(t.add(1, "a"));
    EXPECT_FALSE(t.add(1, "b"));
    EXPECT_TRUE(t.add(2, std::string(64000, 'x')));
    EXPECT_FALSE(t.add(3, std::string(64001, 'x')));
    // The two refused texts left nothing behind in the writer.
    EXPECT_EQ(t.count(), 2u);
}
