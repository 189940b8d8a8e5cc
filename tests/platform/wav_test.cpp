// Finding the samples of RIFF WAVE files, on fixtures built by the project's WAV writer and on
// hand-made chunk layouts.
#include "engine/platform/wav.h"
#include "tools/formats/byte_writer.h"
#include "tools/formats/wav_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// A WAV made of raw chunks after the RIFF header: {id, declared size, bytes present}.
struct Chunk {
    // riff() copies exactly four bytes of it, so a shorter id must be padded with a space, as in
    // "fmt ".
    std::string id;
    u32 size;
    std::vector<u8> body;
};
// Builds the file image chunk by chunk. The RIFF size stays 0, so parse_wav cannot lean on it, and
// no pad byte is added: an odd chunk brings its own in body. The RIFF header takes 12 bytes and a
// chunk header 8, so the first payload starts at 20.
std::vector<u8> riff(const std::vector<Chunk>& chunks, const char* form = "WAVE") {
    cByteWriter w;
    w.bytes("RIFF", 4);
    w.u32v(0);
    w.bytes(form, 4);
    for (const Chunk& c : chunks) {
        w.bytes(c.id.data(), 4);
        w.u32v(c.size);
        w.bytes(c.body.data(), c.body.size());
    }
    return w.data();
}
std::vector<u8> fmt16() {
    cByteWriter w;
    // PCM, stereo, 22050 Hz: a frame is 2 * 2 = 4 bytes, which makes 88200 bytes per second.
    w.u16v(1);
    w.u16v(2);
    w.u32v(22050);
    w.u32v(88200);
    w.u16v(4);
    w.u16v(16);
    return w.data();
}
} // namespace

TEST(Wav, WriterOutputRoundTrips) {
    std::vector<i16> s = {1, -2, 3, -4, 32767, -32768};
    cByteWriter w;
    write_wav(w, s.data(), s.size(), 2, 22050);
    WavInfo info;
    ASSERT_TRUE(parse_wav(w.data().data(), w.size(), &info));
    // 12 for the RIFF header, 8 + 16 for fmt and 8 for the data header make 44; six 16-bit samples
    // make 12 bytes.
    EXPECT_EQ(info.data_offset, 44u);
    EXPECT_EQ(info.data_size, 12u);
    EXPECT_TRUE(info.has_format);
    EXPECT_EQ(info.format_tag, 1);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.rate, 22050u);
    EXPECT_EQ(info.bits, 16);
    const u8* d = w.data().data() + info.data_offset;
    // Bytes 8 and 9 are the fifth sample, 32767 = 0x7fff, low byte first.
    EXPECT_EQ(d[8], 0xff);
    EXPECT_EQ(d[9], 0x7f);
}

TEST(Wav, ChunkLayouts) {
    std::vector<u8> four = {1, 2, 3, 4};
    struct Case {
        const char* what;
        std::vector<u8> file;
        bool ok;
        u32 offset, size;
    } cases[] = {
        {"data before fmt, format not examined", riff({{"data", 4, four}, {"fmt ", 16, fmt16()}}), true, 20,
         4},
        {"unknown chunk skipped", riff({{"LIST", 2, {9, 9}}, {"data", 4, four}}), true, 30, 4},
        {"odd chunk padded", riff({{"junk", 3, {9, 9, 9, 0}}, {"data", 4, four}}), true, 32, 4},
        {"empty data passed over", riff({{"data", 0, {}}, {"data", 4, four}}), true, 28, 4},
        {"fmt longer than 16",
         riff({{"fmt ", 18,
                [] {
                    auto f = fmt16();
                    f.push_back(0);
                    f.push_back(0);
                    return f;
                }()},
               {"data", 4, four}}),
         true, 46, 4},
        {"short fmt", riff({{"fmt ", 14, std::vector<u8>(14)}, {"data", 4, four}}), false, 0, 0},
        {"fmt cut by the file's end", riff({{"fmt ", 16, std::vector<u8>(10)}}), false, 0, 0},
        {"no data chunk", riff({{"fmt ", 16, fmt16()}}), false, 0, 0},
        {"only an empty data chunk", riff({{"data", 0, {}}}), false, 0, 0},
        {"not WAVE", riff({{"data", 4, four}}, "AVI "), false, 0, 0},
        // A declared size past the file's end is cut to the bytes present.
        {"data size larger than the file", riff({{"data", 0x7fffffff, four}}), true, 20, 4},
        {"data size of a streamed header", riff({{"data", 0xffffffff, {1, 2, 3, 4, 5, 6}}}), true, 20, 6},
        {"data header with no byte after it", riff({{"data", 8, {}}}), false, 0, 0},
        {"chunk size wraps past the end", riff({{"junk", 0xfffffff8, {}}, {"data", 4, four}}), false, 0, 0},
    };
    // Offsets add up from 12: the odd junk chunk takes 8 + 3 + 1 bytes, so the data header is at
    // 24 and its payload at 32. In the wrapping case 20 + 0xfffffff8 comes to 12 in 32 bits, the
    // junk header again, where a walk with 32-bit sums would loop for good.
    for (const Case& c : cases) {
        WavInfo info;
        bool ok = parse_wav(c.file.data(), c.file.size(), &info);
        EXPECT_EQ(ok, c.ok) << c.what;
        if (ok && c.ok) {
            EXPECT_EQ(info.data_offset, c.offset) << c.what;
            EXPECT_EQ(info.data_size, c.size) << c.what;
        }
    }
}

TEST(Wav, TruncatedHeadersFail) {
    std::vector<i16> s(8, 100);
    cByteWriter w;
    write_wav(w, s.data(), s.size(), 2, 22050);
    WavInfo info;
    // Every cut inside the headers fails; every cut inside the samples keeps what is there.
    for (size_t n = 0; n <= w.size(); ++n) {
        // Only the length shrinks while the buffer stays whole, so the parser must go by n: at 44
        // no sample byte is left and parsing fails, at 45 one byte, half a sample, is accepted.
        bool ok = parse_wav(w.data().data(), n, &info);
        EXPECT_EQ(ok, n > 44) << n;
        if (ok) {
            EXPECT_EQ(info.data_size, n - 44) << n;
        }
    }
    EXPECT_FALSE(parse_wav(nullptr, 0, &info));
}
