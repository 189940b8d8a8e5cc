// cBinFile: range clipping, the sticky error flag, strings, text lines and writes.
#include "engine/platform/bin_file.h"
#include "platform/temp_dir.h"
#include "tools/formats/byte_writer.h"
#include "tools/formats/muk_writer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks cBinFile on small files and archives that the tests build in a temporary folder. An open
// file keeps a position inside a byte range, which is the whole file or one archive entry, and an
// error flag that stays set. read() and the line calls report a shortage by their answer alone,
// while the element and string readers and a bad seek set the flag; after that seeks and element
// reads fail, though a write can still go through. V3 and M3 are the plain float structs handed to
// the vector and matrix calls.
struct V3 {
    f32 x, y, z;
};
struct M3 {
    f32 m[9];
};

class BinFile : public TempDirTest {
  protected:
    // Built from the iterator range, so zero bytes in the data do not end the string early.
    void bytes(const std::string& rel, const cByteWriter& w) {
        write(rel, std::string(w.data().begin(), w.data().end()));
    }
    // "a" is "abc\r\nde" followed in the archive file by "b"'s bytes.
    void two_entries() {
        cMukWriter m;
        m.add("a", "abc\r\nde");
        m.add("b", "XYZ\n");
        cByteWriter w = m.build();
        bytes("pack.muk", w);
    }
};

} // namespace

TEST_F(BinFile, ReadsStopAtTheEndOfAnArchiveEntry) {
    two_entries();
    // The archive's name without its extension acts as a folder: this is entry "a" of pack.muk.
    // Its 7 bytes are followed directly by those of "b", so reading too far would bring in "XYZ".
    cBinFile f("pack\\a", 0);
    ASSERT_TRUE(f.is_open());
    char buf[64] = {};
    EXPECT_EQ(f.read(buf, 1, 64), 7u);
    EXPECT_EQ(std::string(buf), "abc\r\nde");
    EXPECT_TRUE(f.eof());
    EXPECT_EQ(f.read(buf, 1, 1), 0u);
    EXPECT_FALSE(f.error()); // read() never touches the flag
    // Whole items only.
    ASSERT_TRUE(f.seek(0, 0));
    // Five items of 4 bytes are asked for, but 7 bytes hold only one whole item; what is left
    // cannot make a second.
    EXPECT_EQ(f.read(buf, 4, 5), 1u);
    EXPECT_EQ(f.read(buf, 4, 5), 0u);
}

TEST_F(BinFile, LinesOfAnEntryAreCutAtItsEnd) {
    two_entries();
    // Archive and entry names are found whatever their case.
    cBinFile f("PACK\\A", 0);
    char line[64];
    EXPECT_EQ(f.get_one_line(line, sizeof line), 5); // "abc" CR LF: stripped characters count
    EXPECT_STREQ(line, "abc");
    EXPECT_EQ(f.get_one_line(line, sizeof line), 2); // no bytes of the next entry
    EXPECT_STREQ(line, "de");
    EXPECT_EQ(f.get_one_line(line, sizeof line), 0);
    // Counts from the start of the entry, although the position is already at its end.
    EXPECT_EQ(f.count_lines(1024), 2);
}

TEST_F(BinFile, TextLines) {
    write("t.txt", "one\n\nlong line here\r\nlast");
    cBinFile f("t.txt", 0);
    char line[8];
    // The answer counts the bytes taken, line end included, so an empty line gives 1 or 2 and only
    // the end of the file gives 0. With room for 7 characters, "long line here" fills two reads
    // exactly, and its CR LF then comes as an empty line of its own. That makes six lines in all.
    struct Step {
        i32 answer;
        const char* text;
    } steps[] = {{4, "one"}, {1, ""}, {7, "long li"}, {7, "ne here"}, {2, ""}, {4, "last"}, {0, ""}};
    // count_lines keeps the position, wherever it is.
    f.get_one_line(line, sizeof line);
    EXPECT_EQ(f.count_lines(8), 6); // the long line comes in two parts
    EXPECT_EQ(f.get_one_line(line, sizeof line), 1);
    ASSERT_TRUE(f.seek(0, 0));
    for (const Step& s : steps) {
        EXPECT_EQ(f.get_one_line(line, sizeof line), s.answer) << s.text;
        EXPECT_STREQ(line, s.text);
    }
    EXPECT_EQ(f.get_one_line(nullptr, 8), 0);
    EXPECT_EQ(f.count_lines(0), -1);
    EXPECT_FALSE(f.error());
}

// Short reads latch the flag and leave the value as it was (a field's default survives).
TEST_F(BinFile, ShortElementsLatchTheErrorAndKeepTheValue) {
    write("two.bin", "\x01\x02");
    {
        cBinFile f("two.bin", 0);
        u32 v = 0xdeadbeef;
        // The answer is the number of bytes that were there, 2 of 4, and not 0 or a failure code.
        EXPECT_EQ(f.read_dword(&v), 2u);
        EXPECT_TRUE(f.error());
        EXPECT_EQ(v, 0xdeadbeefu);
        EXPECT_EQ(f.read_dword(&v), 0u);
        EXPECT_FALSE(f.seek(0, 0)); // the flag sticks
        EXPECT_EQ(f.read_string(), nullptr);
    }
    write("v.bin", std::string(20, '\0'));
    {
        cBinFile f("v.bin", 0);
        V3 v{1, 2, 3};
        EXPECT_EQ(f.read_vector3(&v), 12u);
        EXPECT_EQ(v.x, 0.0f);
        V3 w{1, 2, 3};
        // Of the 20 bytes the first vector took 12, so 8 remain. The zeros read for x are not
        // stored: the struct is filled only from a complete read.
        EXPECT_EQ(f.read_vector3(&w), 8u); // two elements left
        EXPECT_TRUE(f.error());
        EXPECT_EQ(w.x, 1.0f);
        EXPECT_EQ(w.z, 3.0f);
        u8 b = 7;
        EXPECT_EQ(f.read_byte(&b), 0u);
        EXPECT_EQ(b, 7);
    }
}

TEST_F(BinFile, Strings) {
    // A string is stored as a 16-bit length and then its characters, without a terminator.
    cByteWriter w;
    w.u16v(10);
    w.bytes("0123456789", 10);
    w.u8v('!');
    w.u16v(0);
    w.u16v(3);
    w.bytes("abc", 3);
    bytes("s.bin", w);
    cBinFile f("s.bin", 0);
    char small[4];
    // The answer counts the 2 length bytes and the 3 characters that fit beside the terminator,
    // not the 12 bytes passed over in the file.
    EXPECT_EQ(f.read_string_fixed(small, sizeof small), 5u);
    EXPECT_STREQ(small, "012");
    u8 bang = 0;
    f.read_byte(&bang); // the position is after the whole string
    EXPECT_EQ(bang, '!');
    u32 n = 0;
    // The caller owns the array and frees it with delete[]. A stored length of 0 gives an empty
    // string, so null is left to mean failure.
    std::unique_ptr<char[]> empty(f.read_string(&n));
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty.get(), "");
    EXPECT_EQ(n, 2u);
    std::unique_ptr<char[]> abc(f.read_string(&n));
    EXPECT_STREQ(abc.get(), "abc");
    EXPECT_EQ(n, 5u);
    EXPECT_FALSE(f.error());
    // A buffer of size 0 cannot hold even the terminator.
    EXPECT_EQ(f.read_string_fixed(small, 0), 0u);
    EXPECT_TRUE(f.error());
}

TEST_F(BinFile, BadStringsLatchTheError) {
    // bytes_read covers the length field and not the text. 64001 (bytes 01 fa) is one over the
    // limit and is refused although all its characters are there. The explicit size 2 keeps a zero
    // byte that a plain literal would lose.
    struct Case {
        const char* name;
        std::string bytes;
        u32 bytes_read;
    } cases[] = {
        {"length 64001", std::string("\x01\xfa", 2) + std::string(64001, 'x'), 2},
        {"cut short", std::string("\x05\x00", 2) + "abc", 2},
        {"one length byte", "\x05", 1},
    };
    for (const Case& c : cases) {
        write("bad.bin", c.bytes);
        cBinFile f("bad.bin", 0);
        u32 n = 99;
        EXPECT_EQ(f.read_string(&n), nullptr) << c.name;
        EXPECT_TRUE(f.error()) << c.name;
        EXPECT_EQ(n, c.bytes_read) << c.name;
    }
    write("fixed.bin", std::string("\x05\x00", 2) + "ab");
    cBinFile f("fixed.bin", 0);
    char buf[16];
    // The filler shows that the terminator was really written. The answer 4 is the length field
    // plus the 2 characters found of the 5 promised.
    std::memset(buf, 'q', sizeof buf);
    EXPECT_EQ(f.read_string_fixed(buf, sizeof buf), 4u);
    EXPECT_STREQ(buf, "ab"); // terminated after what was there
    EXPECT_TRUE(f.error());
}

TEST_F(BinFile, WritesAndTheirLimits) {
    {
        cBinFile f("out.bin", 1);
        ASSERT_TRUE(f.is_open());
        EXPECT_EQ(f.range_start(), 0u);
        EXPECT_EQ(f.range_size(), 0u);
        u8 b;
        EXPECT_EQ(f.read(&b, 1, 1), 0u); // a new file's range is empty
        // The three calls pass an unsigned, a signed and a float value; each is stored as its 4
        // bytes and read back below into the same type.
        EXPECT_EQ(f.write_dword(0x04030201u), 4u);
        EXPECT_EQ(f.write_dword(-2), 4u);
        EXPECT_EQ(f.write_dword(1.5f), 4u);
        V3 v{1, 2, 3};
        EXPECT_EQ(f.write_vector3(&v), 12u);
        M3 m{{1, 2, 3, 4, 5, 6, 7, 8, 9}};
        EXPECT_EQ(f.write_matrix3(&m), 36u);
        // A null text is written as length 0 and reads back as an empty string, not as null.
        EXPECT_EQ(f.write_string(nullptr), 2u);
        EXPECT_EQ(f.write_string("hi"), 4u);
        EXPECT_EQ(f.write_string(std::string(64000, 'a').c_str()), 64002u);
        EXPECT_FALSE(f.error());
        // No reader takes back more than 64000 bytes, so such a text is refused whole.
        EXPECT_EQ(f.write_string(std::string(64001, 'a').c_str()), 0u);
        EXPECT_TRUE(f.error());
        // The flag does not stop this write, but it makes close() answer false.
        EXPECT_EQ(f.write_byte(0x7f), 1u);
        EXPECT_FALSE(f.close());
    }
    cBinFile f("out.bin", 0);
    // The sum is 64069 bytes. The refused text adds nothing, not even a length field, and the byte
    // written after it is the last one.
    EXPECT_EQ(f.range_size(), 4u * 3 + 12 + 36 + 2 + 4 + 64002 + 1);
    u32 a;
    i32 b;
    f32 c;
    f.read_dword(&a);
    f.read_dword(&b);
    f.read_dword(&c);
    EXPECT_EQ(a, 0x04030201u);
    EXPECT_EQ(b, -2);
    EXPECT_EQ(c, 1.5f);
    V3 v{};
    M3 m{};
    EXPECT_EQ(f.read_vector3(&v), 12u);
    EXPECT_EQ(f.read_matrix3(&m), 36u);
    EXPECT_EQ(v.z, 3.0f);
    EXPECT_EQ(m.m[8], 9.0f);
    // Declarators are initialised from left to right, so the three strings are read in file order.
    std::unique_ptr<char[]> s0(f.read_string()), s1(f.read_string()), s2(f.read_string());
    EXPECT_STREQ(s0.get(), "");
    EXPECT_STREQ(s1.get(), "hi");
    EXPECT_EQ(std::strlen(s2.get()), 64000u);
    u8 last;
    EXPECT_EQ(f.read_byte(&last), 1u);
    EXPECT_EQ(last, 0x7f);
    EXPECT_TRUE(f.eof());
    EXPECT_FALSE(f.error());
}

TEST_F(BinFile, AppendAndSeek) {
    write("a.bin", "0123456789");
    {
        cBinFile f("a.bin", 2);
        EXPECT_EQ(f.range_size(), 10u);
        f.write_block("AB", 2);
    }
    EXPECT_EQ(read("a.bin"), "0123456789AB");
    cBinFile f("a.bin", 0);
    u8 c;
    // Kind 0 counts from the start, kind 1 backwards from the end and kind 2 from the current
    // position. Each step also reads a byte: after '0' the position is 1, so 4 more reaches '5',
    // and from 6 a step of -2 reaches '4'. The order of the steps therefore matters.
    struct Step {
        i32 kind, offset;
        char expect;
    } steps[] = {{0, 3, '3'}, {1, 1, 'B'}, {1, 12, '0'}, {2, 4, '5'}, {2, -2, '4'}, {0, 0, '0'}};
    for (const Step& s : steps) {
        ASSERT_TRUE(f.seek(s.kind, s.offset)) << s.kind << " " << s.offset;
        ASSERT_EQ(f.read_byte(&c), 1u);
        EXPECT_EQ(c, s.expect) << s.kind << " " << s.offset;
    }
    EXPECT_FALSE(f.seek(0, -1));
    EXPECT_TRUE(f.error());
}

TEST_F(BinFile, FailedOpensAreUsableAndFlagged) {
    // Every call on the unopened object answers 0 or null and leaves the caller's value alone.
    // eof() is true, so a loop that reads until the end stops at once.
    for (i32 mode : {0, 7}) {
        cBinFile f("no\\such\\file.bin", mode);
        EXPECT_FALSE(f.is_open());
        EXPECT_TRUE(f.error());
        u32 v = 5;
        EXPECT_EQ(f.read_dword(&v), 0u);
        EXPECT_EQ(v, 5u);
        char line[8];
        EXPECT_EQ(f.get_one_line(line, sizeof line), 0);
        EXPECT_EQ(f.read_string(), nullptr);
        EXPECT_TRUE(f.eof());
        EXPECT_EQ(f.write_byte(1), 0u);
    }
}

TEST_F(BinFile, ReadsAndWritesOfOneStreamKeepItsPosition) {
    write("rw.bin", "0123456789");
    {
        cBinFile f("rw.bin", "r+b");
        ASSERT_TRUE(f.is_open());
        char two[2];
        EXPECT_EQ(f.read_block(two, 2), 2u);
        EXPECT_EQ(f.bytes_left(), 8u);
        // The C library requires a positioning call between reading and writing one stream; the
        // seeks here and after the write provide it. The write covers bytes 5 and 6 and leaves the
        // position at 7, so -3 leads back to 4.
        ASSERT_TRUE(f.seek(2, 3)); // to 5
        EXPECT_EQ(f.write_block("XY", 2), 2u);
        ASSERT_TRUE(f.seek(2, -3)); // back to 4
        u8 c = 0;
        EXPECT_EQ(f.read_byte(&c), 1u);
        EXPECT_EQ(c, '4');
        EXPECT_EQ(f.bytes_left(), 5u);
        EXPECT_EQ(std::ftell(f.stream()), 5);
    }
    EXPECT_EQ(read("rw.bin"), "01234XY789");
    // A range reaching past the file's end: reads stop at the real end, the position stays true.
    cBinFile g("rw.bin", 0);
    // The range runs from 8 to 108 in a file of 10 bytes, so seek(0, 0) goes to byte 8.
    g.set_range(8, 100);
    ASSERT_TRUE(g.seek(0, 0));
    u32 v = 0;
    EXPECT_EQ(g.read(&v, 4, 3), 0u); // two bytes there, no whole item
    // A read that ends inside an item may still move the stream, so the expected rest is taken
    // from the stream's own position.
    EXPECT_EQ(g.bytes_left(), static_cast<u32>(108 - std::ftell(g.stream())));
}
