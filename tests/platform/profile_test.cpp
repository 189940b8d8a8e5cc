// Profile files: lookups, defaults, integer parsing and write-back that keeps the rest of the
// file byte for byte.
#include "engine/platform/host/profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives each test a fresh temporary directory and the path of an options file that does not exist
// until the test or the code under test writes it. Tests store exact bytes with put, call the
// profile functions, then look values up through get or compare the whole file through slurp. Both
// helpers open the file in binary mode, so CR and LF differences stay visible. The directory holds
// nothing else, which lets some tests count its entries to find leftover temporary files. TearDown
// deletes it with all its contents.
class Profile : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = ::testing::TempDir() + "profile_XXXXXX";
        // mkdtemp replaces the six X characters in place, so it needs the string's own writable
        // buffer, and the real name is taken from it afterwards.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        path_ = dir_ + "/options.ini";
    }
    void TearDown() override {
        std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    // Replaces the whole file, so one test can call it repeatedly. The stream closes on return,
    // before the profile code opens the file.
    void put(const std::string& text) {
        std::ofstream f(path_, std::ios::binary);
        f << text;
    }
    std::string slurp() const {
        std::ifstream f(path_, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // Also checks on each lookup that the returned count equals the length of the text without its
    // terminator.
    std::string get(const char* section, const char* key, const char* def = "dflt") {
        char buf[256];
        u32 n = profile_get_string(section, key, def, buf, sizeof buf, path_.c_str());
        EXPECT_EQ(n, std::string(buf).size());
        return buf;
    }
    std::string dir_, path_;
};

// Mixes the awkward cases in one file: CRLF lines among LF lines, blanks around names and values,
// a repeated key, a key containing a quote, a line without '=' and a second section whose name
// differs only in case.
const char* const SAMPLE = "; game options\n"
                           "[Options]\n"
                           "Sound = 1\n"
                           "Grid On/Off=0\n"
                           "\n"
                           "; video\n"
                           "[VidOptions]\r\n"
                           "  Name  =  Mesa llvmpipe  \r\n"
                           "Width=1024\n"
                           "Width=640\n"
                           "Quoted=\"  padded \"\n"
                           "Single='x'\n"
                           "Lonely\"=\"\n"
                           "NoEquals\n"
                           "[options]\n"
                           "Second=2\n";

TEST_F(Profile, ReadsValuesWithWindowsLookupRules) {
    put(SAMPLE);
    struct Case {
        const char* section;
        const char* key;
        const char* want;
    } cases[] = {
        {"Options", "Sound", "1"},               // blanks around '=' trimmed
        {"OPTIONS", "sound", "1"},               // names compared without case
        {"Options", "Grid On/Off", "0"},         // blanks and '/' inside a key
        {"VidOptions", "name", "Mesa llvmpipe"}, // CRLF lines, value trimmed at both ends
        {"VidOptions", "Width", "1024"},         // duplicate key: the first wins
        {"VidOptions", "Quoted", "  padded "},   // a matching quote pair is removed
        {"VidOptions", "Single", "x"},
        {"VidOptions", "Lonely\"", "\""},   // one quote alone stays
        {"VidOptions", "NoEquals", "dflt"}, // a line without '=' is no key
        {"VidOptions", "Sound", "dflt"},    // key of another section
        {"Options", "Second", "dflt"},      // only the first [Options] is searched
        {"Missing", "Sound", "dflt"},
        {"Options", "; game options", "dflt"}, // comments are no keys
    };
    for (const Case& c : cases) EXPECT_EQ(get(c.section, c.key), c.want) << c.section << "/" << c.key;
}

TEST_F(Profile, DefaultsWhenFileIsMissingOrArgumentsAreNull) {
    // Nothing has been written yet, so this default is for a missing file.
    EXPECT_EQ(get("Options", "Sound", "No Name"), "No Name");
    // Trailing blanks and tabs are cut from the default as well, while the blank inside "No Name"
    // stays.
    EXPECT_EQ(get("Options", "Sound", "spaces  \t "), "spaces");
    EXPECT_EQ(get("Options", "Sound", nullptr), "");
    put(SAMPLE);
    // A null section or key yields the default, unlike the Windows call, which lists names in that
    // case.
    EXPECT_EQ(get(nullptr, "Sound"), "dflt");
    EXPECT_EQ(get("Options", nullptr), "dflt");
    EXPECT_EQ(profile_get_int("Options", "Sound", 7, (dir_ + "/none.ini").c_str()), 7);
    // A directory is not a profile file: defaults, and no write.
    EXPECT_EQ(profile_get_int("Options", "Sound", 7, dir_.c_str()), 7);
    EXPECT_FALSE(profile_write_string("Options", "Sound", "1", dir_.c_str()));
    // A write can create the file but not the folders leading to it.
    EXPECT_FALSE(profile_write_string("Options", "Sound", "1", (dir_ + "/no/such/dir.ini").c_str()));
}

TEST_F(Profile, CopiesAreCutToTheBufferAndAlwaysTerminated) {
    put("[s]\nk=abcdef\n");
    char buf[8];
    std::memset(buf, 'X', sizeof buf);
    // The size includes the terminator and the result does not: size 4 holds "abc" and returns 3.
    EXPECT_EQ(profile_get_string("s", "k", "", buf, 4, path_.c_str()), 3u);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(buf[4], 'X');
    EXPECT_EQ(profile_get_string("s", "k", "", buf, 1, path_.c_str()), 0u);
    EXPECT_STREQ(buf, "");
    // The previous call left a terminator here. Putting the X back shows that size 0 writes
    // nothing, not even a terminator.
    buf[0] = 'X';
    EXPECT_EQ(profile_get_string("s", "k", "", buf, 0, path_.c_str()), 0u);
    EXPECT_EQ(buf[0], 'X');
    EXPECT_EQ(profile_get_string("s", "none", "defaults", buf, 5, path_.c_str()), 4u);
    EXPECT_STREQ(buf, "defa");
}

// Parsing stops at the first character that does not fit, so "800x600" gives 800, and text without
// leading digits gives 0, not the default. Prefixes count only in lower case: "0X10" reads the 0
// and stops at X. Large values wrap modulo 2^32, so 4294967295 becomes -1. The last case has 28
// zeros before "12"; the cut after 29 characters leaves a value of 1.
TEST_F(Profile, IntegersParseAsTheSystemCallDoes) {
    struct Case {
        const char* value;
        i32 want;
    } cases[] = {
        {"1024", 1024},     {"-5", -5},
        {"+12", 12},        {"  42", 42},
        {"800x600", 800},   {"12abc", 12},
        {"abc", 0},         {"-", 0},
        {"0x1F", 31},       {"0o17", 15},
        {"0b101", 5},       {"0X10", 0},
        {"4294967295", -1}, {"2147483648", INT32_MIN},
        {"\"7\"", 7},       {"000000000000000000000000000012", 1}, // only 29 characters are read
    };
    for (const Case& c : cases) {
        put(std::string("[Sound]\nWav=") + c.value + "\n");
        EXPECT_EQ(profile_get_int("Sound", "Wav", 9000, path_.c_str()), c.want) << c.value;
    }
    put("[Sound]\nWav=\nMusic= \n");
    // Only an empty or blank value, or a missing key, falls back to the default; compare "abc"
    // above, which gives 0.
    EXPECT_EQ(profile_get_int("Sound", "Wav", 9000, path_.c_str()), 9000); // empty value: default
    EXPECT_EQ(profile_get_int("Sound", "Music", 8500, path_.c_str()), 8500);
    EXPECT_EQ(profile_get_int("Sound", "Ambient", -3, path_.c_str()), -3);
}

TEST_F(Profile, WriteReplacesOnlyTheValueAndKeepsEveryOtherByte) {
    put(SAMPLE);
    // The names differ in case from those in the file. The file's spelling, the blanks around the
    // value and the CRLF all have to survive, so only the 13 characters of the old value are
    // exchanged.
    ASSERT_TRUE(profile_write_string("vidoptions", "NAME", "Other", path_.c_str()));
    std::string want = SAMPLE;
    want.replace(want.find("Mesa llvmpipe"), 13, "Other");
    EXPECT_EQ(slurp(), want);
    ASSERT_TRUE(profile_write_string("VidOptions", "Width", "800", path_.c_str()));
    // Only the first Width changes, the one that lookups return; the later Width=640 stays as it
    // was.
    want.replace(want.find("Width=1024"), 10, "Width=800");
    EXPECT_EQ(slurp(), want);
    EXPECT_EQ(get("VidOptions", "Width"), "800");
}

TEST_F(Profile, WriteAddsMissingKeysSectionsAndFiles) {
    ASSERT_TRUE(profile_write_string("Options", "Sound", "1", path_.c_str()));
    EXPECT_EQ(slurp(), "[Options]\nSound=1\n");
    ASSERT_TRUE(profile_write_string("Options", "Autosave", "0", path_.c_str()));
    ASSERT_TRUE(profile_write_string("Sound", "Wav", "9000", path_.c_str()));
    // A new key joins its section directly, while a new section is set off by a blank line.
    EXPECT_EQ(slurp(), "[Options]\nSound=1\nAutosave=0\n\n[Sound]\nWav=9000\n");

    // A new key goes after the section's last entry, before blank lines and the comment that
    // introduces the next section; CRLF files get CRLF lines.
    put("[A]\r\nx=1\r\n\r\n; b follows\r\n[B]\r\ny=2");
    ASSERT_TRUE(profile_write_string("A", "z", "3", path_.c_str()));
    // The last line, "y=2", has no line break, so one has to be added before the new key or the
    // two would run together.
    ASSERT_TRUE(profile_write_string("B", "w", "4", path_.c_str()));
    ASSERT_TRUE(profile_write_string("C", "v", "5", path_.c_str()));
    EXPECT_EQ(slurp(), "[A]\r\nx=1\r\nz=3\r\n\r\n; b follows\r\n[B]\r\ny=2\r\nw=4\r\n\r\n[C]\r\nv=5\r\n");

    put("[A]\r"); // a last line with a stray CR and no line break
    ASSERT_TRUE(profile_write_string("A", "k", "v", path_.c_str()));
    // The stray CR is kept and the added LF turns it into a CRLF, while the new line itself ends
    // in a plain LF.
    EXPECT_EQ(slurp(), "[A]\r\nk=v\n");

    put("[Empty]\n[Next]\n");
    ASSERT_TRUE(profile_write_string("Empty", "k", "v", path_.c_str()));
    EXPECT_EQ(slurp(), "[Empty]\nk=v\n[Next]\n");
}

TEST_F(Profile, NullValueRemovesKeyAndNullKeyRemovesSection) {
    put("[A]\nx=1\ny=2\n[B]\nz=3\n");
    // A null value deletes the whole line of the key, found without regard to case.
    ASSERT_TRUE(profile_write_string("a", "X", nullptr, path_.c_str()));
    EXPECT_EQ(slurp(), "[A]\ny=2\n[B]\nz=3\n");
    // With the key null too, the header goes together with the remaining entries, up to the next
    // section.
    ASSERT_TRUE(profile_write_string("A", nullptr, nullptr, path_.c_str()));
    EXPECT_EQ(slurp(), "[B]\nz=3\n");
    // Removing something that is not there counts as success and leaves the bytes alone.
    ASSERT_TRUE(profile_write_string("Gone", "k", nullptr, path_.c_str()));
    EXPECT_EQ(slurp(), "[B]\nz=3\n");
    ASSERT_TRUE(profile_write_string("Gone", nullptr, nullptr, (dir_ + "/new.ini").c_str()));
    EXPECT_NE(access((dir_ + "/new.ini").c_str(), F_OK), 0); // nothing to remove: no file made
}

// Each of these would read back as something else: a line break in a value starts new lines, "k=v"
// splits at its first '=', a leading ';' makes a comment even after a blank, '[' begins a header
// and ']' ends one early. The final comparison shows that no refused call touched the file.
TEST_F(Profile, RefusesNamesAndValuesThatWouldBreakTheFile) {
    put("[A]\nx=1\n");
    EXPECT_FALSE(profile_write_string("A", "x", "1\n[Evil]\ny=2", path_.c_str()));
    EXPECT_FALSE(profile_write_string("A", "k=v", "1", path_.c_str()));
    EXPECT_FALSE(profile_write_string("A", "k\r", "1", path_.c_str()));
    EXPECT_FALSE(profile_write_string("A", " ;k", "1", path_.c_str()));
    EXPECT_FALSE(profile_write_string("A", "[k", "1", path_.c_str()));
    EXPECT_FALSE(profile_write_string("A", "", "1", path_.c_str()));
    EXPECT_FALSE(profile_write_string("A]", "k", "1", path_.c_str()));
    EXPECT_FALSE(profile_write_string(nullptr, "k", "1", path_.c_str()));
    EXPECT_FALSE(profile_write_string("A", "k", "1", nullptr));
    EXPECT_EQ(slurp(), "[A]\nx=1\n");
}

TEST_F(Profile, WriteKeepsPermissionsAndLeavesNoTemporaryFiles) {
    put("[A]\nx=1\n");
    // An unusual mode, so that a replacement file created with ordinary default permissions would
    // be noticed.
    ASSERT_EQ(chmod(path_.c_str(), 0640), 0);
    ASSERT_TRUE(profile_write_string("A", "x", "2", path_.c_str()));
    struct stat st;
    ASSERT_EQ(stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // The -A option counts hidden files too; the one entry allowed is the options file.
    std::string cmd = "test $(ls -A '" + dir_ + "' | wc -l) -eq 1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

TEST_F(Profile, FailedReplaceLeavesTheOldFile) {
    put("[A]\nx=1\n");
    // A file-size limit makes the temporary file's write fail, whoever runs the test.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process; when it is ignored, the write past the limit returns an
    // error instead.
    void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised again below. The 200-character value
    // cannot fit in 64 bytes.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool ok = profile_write_string("A", "x", std::string(200, 'v').c_str(), path_.c_str());
    // The limit covers the whole process, so it and the signal handler are restored before any
    // check can report a failure.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(ok);
    EXPECT_EQ(slurp(), "[A]\nx=1\n");
    // The half-written temporary file has to be gone as well, leaving only the original.
    std::string cmd = "test $(ls -A '" + dir_ + "' | wc -l) -eq 1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

} // namespace
