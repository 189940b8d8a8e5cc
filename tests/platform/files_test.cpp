// Paths, the base directory, case-insensitive host resolution and open_file's archive fallback.
#include "engine/platform/bin_file.h"
#include "engine/platform/files.h"
#include "engine/platform/host/host_paths.h"
#include "engine/platform/muk_archive.h"
#include "platform/temp_dir.h"
#include "tools/formats/muk_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

// Runs the game's path helpers, the case-blind host lookup and the archive fallback against real
// files in a temporary folder. Tests write plain files and small archives there, open them through
// cBinFile by game-style names, and compare what comes back. Expected paths are built from the
// folder's own name with its slashes turned to backslashes, the form the game's helpers return.
// Opened archives stay linked in the global list g_archives, so a test that swaps an archive on
// disk closes them all first.
std::string game_form(std::string host) {
    std::replace(host.begin(), host.end(), '/', '\\');
    return host;
}

// Asks for 16 bytes more than the range holds, so a read that ran on into a neighbouring archive
// entry would show up as extra text. The string is then cut to the count actually read.
std::string read_all(cBinFile& f) {
    std::string out(f.range_size() + 16, '\0');
    u32 n = f.read(out.data(), 1, static_cast<u32>(out.size()));
    out.resize(n);
    return out;
}

class Files : public TempDirTest {
  protected:
    // Builds an archive in memory from name and data pairs and writes it below the temporary
    // folder. A failed ASSERT in here only leaves this helper, and the calling test goes on.
    void muk(const std::string& rel, std::initializer_list<std::pair<const char*, const char*>> entries) {
        cMukWriter w;
        for (auto& [n, d] : entries) ASSERT_TRUE(w.add(n, d));
        cByteWriter b = w.build();
        write(rel, std::string(b.data().begin(), b.data().end()));
    }
    // The temporary folder as the game spells it, which is also the expected g_base_dir.
    std::string base() const { return game_form(m_root.string()); }
    // Walks the linked list from its head, so the result is 0 when g_archives is null.
    size_t archive_count() const {
        size_t n = 0;
        for (cMukArchive* a = g_archives; a; a = a->next()) ++n;
        return n;
    }
};

} // namespace

TEST_F(Files, BaseDirectoryIsTheWorkingDirectoryWithBackslashes) {
    ASSERT_NE(g_base_dir, nullptr);
    EXPECT_EQ(std::string(g_base_dir), base());
    // The host path starts at the root slash, which becomes a leading backslash, so the base
    // itself counts as an absolute path.
    EXPECT_EQ(g_base_dir[0], '\\');
    EXPECT_EQ(std::strchr(g_base_dir, '/'), nullptr);
    // Moving away and restoring comes back to the base.
    ASSERT_EQ(chdir("/"), 0);
    // The chdir above left the process in the root folder. Without this call the next check would
    // see that instead of the base.
    restore_current_dir();
    EXPECT_EQ(host_current_dir(), base());
}

// Paths that start with a separator or a drive come back unchanged. Others get the base and one
// backslash in front, and separators inside them are kept, so tex/a.tex keeps its slash. Both
// helpers agree here because the current folder is the base.
TEST_F(Files, AbsoluteAndCwdPaths) {
    struct Case {
        const char* in;
        std::string out;
    } cases[] = {
        {"\\x\\y.tex", "\\x\\y.tex"},          {"C:\\game\\a", "C:\\game\\a"}, {"/x/y", "/x/y"},
        {"tex/a.tex", base() + "\\tex/a.tex"}, {"a", base() + "\\a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(make_absolute_path(c.in)), c.out) << c.in;
        EXPECT_EQ(std::string(make_cwd_path(c.in)), c.out) << c.in;
    }
}

// The comparison ignores case and takes either separator, so the upper-case base followed by
// /tex/a.tex still gives tex/a.tex. The base itself gives an empty string, and a path beside it
// climbs with one ".." step.
TEST_F(Files, RelativePathComparesWholeFolderNames) {
    // Splits the base at its last backslash: the parent serves to build sibling paths, and the
    // leaf to build a sibling whose name merely starts like the base.
    std::string parent = base().substr(0, base().rfind('\\'));
    std::string leaf = base().substr(base().rfind('\\') + 1);
    std::string upper = base();
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    struct Case {
        std::string in, out;
    } cases[] = {
        {base() + "\\tex\\a.tex", "tex\\a.tex"},
        {upper + "/tex/a.tex", "tex/a.tex"},
        {base(), ""},
        {parent + "\\other\\b.tex", "..\\other\\b.tex"},
        // A sibling whose name begins with the base's name is not below the base.
        {parent + "\\" + leaf + "data\\x", "..\\" + leaf + "data\\x"},
    };
    for (const Case& c : cases) EXPECT_EQ(std::string(make_relative_path(c.in.c_str())), c.out) << c.in;
    // The result of one helper may be handed to another.
    EXPECT_STREQ(make_relative_path(make_absolute_path("tex\\b.tex")), "tex\\b.tex");
}

// A name of 1000 characters would overrun or be cut by a fixed buffer of a few hundred. It must
// survive the way to the absolute form and back.
TEST_F(Files, LongPathsAreNotCut) {
    std::string longname(1000, 'x');
    std::string abs = make_absolute_path(longname.c_str());
    EXPECT_EQ(abs, base() + "\\" + longname);
    EXPECT_EQ(std::string(make_relative_path(abs.c_str())), longname);
}

// Empty and "." steps vanish, and ".." removes the step before it: in the first row c goes, which
// leaves a, b and d. A ".." with nothing left to remove is dropped, so the second row stays at C:.
// Slashes turn into backslashes, a trailing one is lost, and a relative path gets the base in
// front.
TEST_F(Files, NormalisePath) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"\\a\\\\b\\.\\c\\..\\d", "\\a\\b\\d"},
        {"C:\\a\\..\\..\\b", "C:\\b"},
        {"/a/b/../c/", "\\a\\c"},
        {"saves\\..\\game1.sav", base() + "\\game1.sav"},
    };
    for (const Case& c : cases) EXPECT_EQ(std::string(normalise_path(c.in.c_str())), c.out) << c.in;
}

// The cut is at the last slash if there is one, even when a backslash follows it: a\b/c\d gives
// a\b. Only without a slash does the last backslash count. The folder of /x is the empty string
// yet counts as found, so callers must test the returned pointer and not the text.
TEST(Paths, DirOfPathPrefersTheLastSlash) {
    // The folder in the last row has 16 characters and needs 17 with its terminator, one more than
    // this buffer. The result is then null and the buffer holds an empty string, not a shortened
    // path.
    char out[16];
    struct Case {
        const char* in;
        const char* out;
        bool found;
    } cases[] = {
        {"a\\b/c\\d", "a\\b", true},       {"a\\b\\c", "a\\b", true}, {"abc", "", false}, {"/x", "", true},
        {"0123456789abcdef/x", "", false}, // does not fit
    };
    for (const Case& c : cases) {
        // On success the pointer refers to the terminator inside out, which is where the cut was
        // made.
        char* cut = dir_of_path(c.in, out, sizeof out);
        EXPECT_STREQ(out, c.out) << c.in;
        EXPECT_EQ(cut != nullptr, c.found) << c.in;
        if (cut) {
            EXPECT_EQ(cut, out + std::strlen(out));
        }
    }
}

TEST(Paths, SmallHelpers) {
    EXPECT_STREQ(file_mode_string(0), "rb");
    EXPECT_STREQ(file_mode_string(1), "wb");
    EXPECT_STREQ(file_mode_string(2), "wb+");
    // Modes outside 0 to 2 give null rather than a default, so a caller has to check before
    // opening.
    EXPECT_EQ(file_mode_string(3), nullptr);
    EXPECT_EQ(file_mode_string(-1), nullptr);
    char p[] = "a/b\\c/d";
    to_backslashes(p);
    EXPECT_STREQ(p, "a\\b\\c\\d");
    EXPECT_EQ(str_dup(nullptr), nullptr);
    // The copy belongs to the caller and is released as an array, hence unique_ptr with char[]. A
    // null input gives null, as checked above.
    std::unique_ptr<char[]> copy(str_dup("text"));
    EXPECT_STREQ(copy.get(), "text");
    EXPECT_TRUE(is_absolute_path("\\a"));
    EXPECT_TRUE(is_absolute_path("/a"));
    // A drive prefix is enough, even with no separator after the colon.
    EXPECT_TRUE(is_absolute_path("C:x"));
    EXPECT_FALSE(is_absolute_path("a\\b"));
    EXPECT_FALSE(is_absolute_path(""));
}

// The file system here is case-sensitive; the game's names are not.
TEST_F(Files, HostResolvesEachNameWithoutRegardToCase) {
    // The two files a.txt and A.txt differ only in case, so this test needs a file system that
    // keeps them apart.
    write("Data/Tex/Mouse.tex", "m");
    write("Data/a.txt", "lower");
    write("Data/A.txt", "upper");
    struct Case {
        const char* game;
        const char* content;
    } cases[] = {
        {"Data\\Tex\\Mouse.tex", "m"},     {"DATA\\TEX\\MOUSE.TEX", "m"}, {"data/tex/mouse.TEX", "m"},
        {"data\\a.txt", "lower"},          {"data\\A.txt", "upper"}, // exact names first
        {"DATA\\Tex\\..\\a.TXT", "upper"},                           // "A.txt" sorts first
    };
    for (const Case& c : cases) {
        cBinFile f(c.game, 0);
        ASSERT_TRUE(f.is_open()) << c.game;
        EXPECT_EQ(read_all(f), c.content) << c.game;
    }
    EXPECT_FALSE(host_is_file("data\\tex\\missing.tex"));
    // Folders are matched without regard to case too, at each level of the path.
    EXPECT_TRUE(host_is_dir("DATA\\TEX"));
    EXPECT_FALSE(host_fopen("data", "rb")); // a folder is no file
}

// Folder names are resolved to the existing spelling, so SAVES leads to Saves. A last name that
// matches nothing is created as given.
TEST_F(Files, CreatedFilesKeepTheirSpellingInResolvedFolders) {
    write("Saves/old.sav", "x");
    {
        // The inner block ends the writer's life before the checks look at the disk.
        cBinFile f("SAVES\\New.SAV", 1);
        ASSERT_TRUE(f.is_open());
        f.write_string("hello");
    }
    EXPECT_TRUE(exists("Saves/New.SAV"));
    // Writing under another case replaces the existing file, as the game's platform would.
    {
        // OLD.SAV matches old.sav, so that file is opened and emptied. Creating a second file
        // would leave two names that the game cannot tell apart.
        cBinFile f("saves\\OLD.SAV", 1);
        f.write_byte('y');
    }
    EXPECT_EQ(read("Saves/old.sav"), "y");
    EXPECT_FALSE(exists("Saves/OLD.SAV"));
}

// A listing may be kept between lookups, but it must not outlive a change to its folder. A miss
// followed by a new file, and a hit followed by a removal, are both tried.
TEST_F(Files, ListingsFollowChangesToAFolder) {
    write("d/one.txt", "1");
    EXPECT_TRUE(host_is_file("D\\ONE.TXT"));
    EXPECT_FALSE(host_is_file("D\\TWO.TXT")); // cached listing
    write("d/Two.txt", "2");
    EXPECT_TRUE(host_is_file("D\\TWO.TXT"));
    // The removal bypasses the host layer, which can therefore learn of it only from the folder
    // itself.
    std::filesystem::remove(m_root / "d/Two.txt");
    EXPECT_FALSE(host_is_file("D\\TWO.TXT"));
}

TEST_F(Files, DiskFirstThenTheNearestArchiveDecides) {
    // Entry names leave out the folder the archive stands for: tiles\a.tex in tex.muk is opened as
    // tex\tiles\a.tex. The entry b.tex is also written to disk with other content, so the text
    // read shows which source won.
    muk("tex.muk", {{"tiles\\a.tex", "A-in-tex"}, {"tiles\\b.tex", "B-in-tex"}, {"top.tex", "top"}});
    write("tex/tiles/b.tex", "B-on-disk");
    struct Case {
        const char* path;
        const char* content; // null: not found
    } cases[] = {
        {"tex\\tiles\\b.tex", "B-on-disk"}, // a file on disk wins over the archive
        {"tex\\tiles\\a.tex", "A-in-tex"},  // no tex\tiles.muk: tex.muk holds tiles\a.tex
        {"TEX/TILES/A.TEX", "A-in-tex"},    // names found regardless of case
        {"tex\\top.tex", "top"},
        {"tex\\tiles\\c.tex", nullptr},
        {"nothing\\x.tex", nullptr},
        {"x.tex", nullptr},
    };
    // Each path is tried on disk first, then in an archive named after its folder. For
    // tex\tiles\a.tex there is no tex\tiles.muk, so the search moves up to tex.muk and asks for
    // tiles\a.tex.
    for (const Case& c : cases) {
        cBinFile f(c.path, 0);
        EXPECT_EQ(f.is_open(), c.content != nullptr) << c.path;
        if (c.content) {
            EXPECT_EQ(read_all(f), c.content) << c.path;
        }
    }
    // The absolute form of the same path takes the same way.
    cBinFile abs(make_absolute_path("tex\\tiles\\a.tex"), 0);
    EXPECT_EQ(read_all(abs), "A-in-tex");

    // Now tex\tiles.muk exists but lacks a.tex: the nearer archive decides.
    close_all_archives();
    // The archive tex.muk still holds tiles\a.tex, but the search must stop at tex\tiles.muk
    // because that one exists. An archive further up is not asked, even when the nearer one lacks
    // the entry.
    muk("tex/tiles.muk", {{"z.tex", "z"}});
    cBinFile a("tex\\tiles\\a.tex", 0);
    EXPECT_FALSE(a.is_open());
    EXPECT_TRUE(a.error());
    cBinFile z("tex\\tiles\\z.tex", 0);
    EXPECT_EQ(read_all(z), "z");
}

TEST_F(Files, ArchivesAreReadOnceAndStayOpenUntilClosed) {
    muk("tex.muk", {{"a.tex", "a"}, {"b.tex", "b"}});
    {
        // Both files are open at the same time from one archive, so each needs a read position of
        // its own.
        cBinFile a("tex\\a.tex", 0), b("tex\\b.tex", 0);
        EXPECT_TRUE(a.is_open() && b.is_open());
    }
    // The files are closed by now, yet their archive stays linked, and the second open did not add
    // another.
    EXPECT_EQ(archive_count(), 1u);
    // Paths with "." and ".." steps reach the same archive.
    EXPECT_TRUE(cBinFile("tex\\..\\.\\TEX\\a.tex", 0).is_open());
    EXPECT_TRUE(cBinFile("tex/./b.tex", 0).is_open());
    EXPECT_EQ(archive_count(), 1u);
    ASSERT_NE(find_archive("TEX.MUK"), nullptr);
    EXPECT_EQ(find_archive("tex.muk")->entry_count(), 2u);
    // An archive already open answers even when its file has gone since.
    std::filesystem::remove(m_root / "tex.muk");
    // The entry table is still in memory and lists a.tex, but reading its bytes needs the archive
    // file, so the open fails without dropping the archive or linking a new one.
    EXPECT_FALSE(cBinFile("tex\\a.tex", 0).is_open()); // the entry cannot be opened any more
    EXPECT_EQ(archive_count(), 1u);
    close_all_archives();
    EXPECT_EQ(g_archives, nullptr);
}

// For a plain file the range is the whole file from 0. For an archive entry it starts at the
// entry's offset within the archive and covers that entry alone.
TEST_F(Files, RangesOfPlainFilesAndEntries) {
    write("plain.bin", "0123456789");
    muk("pack.muk", {{"one", "11111"}, {"two", "222"}});
    cBinFile plain("plain.bin", 0);
    EXPECT_EQ(plain.range_start(), 0u);
    EXPECT_EQ(plain.range_size(), 10u);
    cMukArchive* arc = nullptr;
    // This open is what links pack.muk, so it has to come before find_archive, which would
    // otherwise have nothing to return.
    cBinFile two("pack\\two", 0);
    ASSERT_NE(arc = find_archive("pack.muk"), nullptr);
    const MukEntry* e = arc->find_entry("TWO");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(two.range_start(), e->offset);
    EXPECT_EQ(two.range_size(), 3u);
    EXPECT_EQ(read_all(two), "222");
    // open_entry directly, with and without a binary file.
    FILE* f = arc->open_entry("One", nullptr);
    ASSERT_NE(f, nullptr);
    char c = 0;
    // No seek comes first: open_entry returns the stream already placed on the entry's first byte.
    // The caller closes it.
    EXPECT_EQ(std::fread(&c, 1, 1, f), 1u);
    EXPECT_EQ(c, '1');
    std::fclose(f);
    EXPECT_EQ(arc->open_entry("three", nullptr), nullptr);
}

// No folder tex exists on disk, so each of these modes fails there, and the archive must not step
// in. A stream opened for writing inside an archive could overwrite its other entries. Even r+b
// and a+ are refused, since the plus allows both reading and writing.
TEST_F(Files, WriteModesNeverFallBackToArchives) {
    muk("tex.muk", {{"tiles\\a.tex", "A"}});
    for (const char* mode : {"wb", "ab", "r+b", "w+b", "a+"}) {
        u32 s = 7, n = 7;
        FILE* f = open_file_range("tex\\tiles\\a.tex", mode, &s, &n);
        EXPECT_EQ(f, nullptr) << mode;
        if (f) std::fclose(f);
    }
    cBinFile w("tex\\tiles\\a.tex", 1);
    EXPECT_FALSE(w.is_open());
    EXPECT_TRUE(w.error());
    // The same path opens for reading, which shows that the failures above came from the mode and
    // not from the archive.
    EXPECT_TRUE(cBinFile("tex\\tiles\\a.tex", 0).is_open());
}

TEST_F(Files, BrokenArchivesAreEmpty) {
    // One good archive serves as the base, and each case damages a fresh copy of it in a single
    // way.
    cMukWriter good;
    good.add("a.tex", "a");
    std::vector<u8> bytes = good.build().data();
    struct Case {
        const char* name;
        std::vector<u8> data;
    };
    std::vector<Case> cases;
    {
        auto b = bytes;
        b[MUK_MAGIC_OFFSET] ^= 1;
        cases.push_back({"wrong magic", b});
    }
    cases.push_back({"short header", std::vector<u8>(bytes.begin(), bytes.begin() + 51)});
    {
        auto b = bytes;
        b[MUK_COUNT_OFFSET] = 0xff, b[MUK_COUNT_OFFSET + 3] = 0x7f; // far more records than bytes
        cases.push_back({"huge count", b});
    }
    {
        auto b = bytes;
        // The low byte comes first, so 0x01 and 0xfa make 0xfa01, which is 64001.
        b[MUK_HEADER_SIZE + 8] = 0x01, b[MUK_HEADER_SIZE + 9] = 0xfa; // name length 64001
        cases.push_back({"name too long", b});
    }
    {
        auto b = bytes;
        b.resize(MUK_HEADER_SIZE + 11); // record cut inside its name
        cases.push_back({"cut record", b});
    }
    for (const Case& c : cases) {
        // An archive that is still open answers from memory, so without this each case after the
        // first would test the earlier one again.
        close_all_archives();
        write("tex.muk", std::string(c.data.begin(), c.data.end()));
        EXPECT_FALSE(cBinFile("tex\\a.tex", 0).is_open()) << c.name;
        // A damaged archive is linked like a good one but has no entries. Lookups then simply
        // miss, and callers need no separate error path.
        ASSERT_NE(find_archive("tex.muk"), nullptr) << c.name;
        EXPECT_EQ(find_archive("tex.muk")->entry_count(), 0u) << c.name;
    }
    // A missing file is an empty archive too, and is linked all the same.
    close_all_archives();
    // The constructor links the object at the head of g_archives and the destructor unlinks it, so
    // the list is empty again after the delete.
    cMukArchive* missing = new cMukArchive("none.muk");
    EXPECT_EQ(g_archives, missing);
    EXPECT_EQ(missing->entry_count(), 0u);
    delete missing;
    EXPECT_EQ(g_archives, nullptr);
}

TEST_F(Files, EntriesPastTheArchiveEndAreCut) {
    cMukWriter w;
    w.add("a", "abcdef");
    std::vector<u8> b = w.build().data();
    // The entry claims 6 bytes and 4 are left, so its range becomes 4 instead of reaching past the
    // end of the file. This relies on the writer placing the data last.
    b.resize(b.size() - 2); // the data of "a" loses its last two bytes
    write("p.muk", std::string(b.begin(), b.end()));
    cBinFile f("p\\a", 0);
    ASSERT_TRUE(f.is_open());
    EXPECT_EQ(f.range_size(), 4u);
    EXPECT_EQ(read_all(f), "abcd");
}

// Matches come in name order, not in the order they were added. The extension is compared without
// regard to case and is what follows the last dot, so c.d.tex counts while the entry called just
// tex does not.
TEST_F(Files, EnumerateEntriesByExtension) {
    muk("tiles.muk", {{"b.TEX", "1"}, {"a.tex", "2"}, {"notes.txt", "3"}, {"tex", "4"}, {"c.d.tex", "5"}});
    cMukArchive* arc = new cMukArchive("tiles.muk");
    std::vector<std::string> seen;
    MukEntry* e = nullptr;
    // The pointer e carries the position: find_next continues from the entry that the last call
    // stored there.
    for (bool ok = arc->find_first("tex", &e); ok; ok = arc->find_next(&e)) seen.push_back(e->name);
    EXPECT_EQ(seen, (std::vector<std::string>{"a.tex", "b.TEX", "c.d.tex"}));
    // Asking again after the end still gives false and does not start over.
    EXPECT_FALSE(arc->find_next(&e));
    EXPECT_FALSE(arc->find_first("wav", &e));
    delete arc;
}

// An existing key is changed in place, and a missing section is added at the end after an empty
// line. Both spellings of the path must reach Cfg/options.ini, or the second call would not find
// the Sound key to replace.
TEST_F(Files, WriteProfileIntTakesAGamePath) {
    write("Cfg/options.ini", "[Options]\nSound=1\n");
    EXPECT_TRUE(write_profile_int("VidOptions", "Width", 1024, make_absolute_path("CFG\\OPTIONS.INI")));
    EXPECT_TRUE(write_profile_int("Options", "Sound", -3, "cfg/options.ini"));
    EXPECT_EQ(read("Cfg/options.ini"), "[Options]\nSound=-3\n\n[VidOptions]\nWidth=1024\n");
}
