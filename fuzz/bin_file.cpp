// cBinFile's strings, text lines and fields over arbitrary bytes, inside a byte range picked by
// the input: nothing is read past the range, and the answers stay within their buffers.
#include "engine/platform/bin_file.h"
#include "fuzz/fuzz_dir.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

// Checks cBinFile against a simple model of its range. The input supplies the range, up to 64
// operation bytes and the file's contents; the operations then run in pairs of opcode and argument
// on one open file, so each starts where the last left the position. A broken promise ends in
// abort, which the fuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    static const std::string path = fuzz_scratch_path("b.bin");
    FuzzedDataProvider in(data, size);
    // The order of these calls fixes how an input is decoded, so changing it gives saved inputs a
    // different meaning.
    u32 start = in.ConsumeIntegralInRange<u32>(0, 64);
    u32 len = in.ConsumeIntegralInRange<u32>(0, 4096);
    std::vector<u8> ops = in.ConsumeBytes<u8>(in.ConsumeIntegralInRange<size_t>(0, 64));
    std::vector<u8> file = in.ConsumeRemainingBytes<u8>();
    if (!fuzz_write_file(path, file.data(), file.size())) return 0;

    cBinFile f(path.c_str(), 0);
    if (!f.is_open()) return 0;
    f.set_range(start, len);
    f.seek(0, 0);
    u64 end = u64(start) + len;
    char buf[300];
    // An unpaired last byte is ignored, and writing i + 1 on the left keeps an empty list from
    // wrapping below zero.
    for (size_t i = 0; i + 1 < ops.size(); i += 2) {
        u32 arg = ops[i + 1];
        switch (ops[i] % 8) {
            case 0: {
                u32 n = 0;
                std::unique_ptr<char[]> s(f.read_string(&n));
                if (s && std::strlen(s.get()) > BINFILE_MAX_STRING) std::abort();
                break;
            }
            case 1: {
                // From 1 to 256, so there is room for the terminator and buf is never exceeded.
                u32 cap = arg % sizeof buf + 1;
                f.read_string_fixed(buf, cap);
                if (strnlen(buf, cap) >= cap) std::abort();
                break;
            }
            case 2: {
                i32 cap = static_cast<i32>(arg % sizeof buf) + 1;
                i32 n = f.get_one_line(buf, cap);
                // The text may be shorter than n, as a zero byte within the line makes it, but not
                // longer.
                if (n < 0 || n >= cap || strnlen(buf, cap) > static_cast<size_t>(n)) std::abort();
                break;
            }
            case 3:
                f.count_lines(static_cast<i32>(arg) + 1);
                break;
            case 4: {
                u32 v;
                f.read_dword(&v);
                break;
            }
            case 5:
                // Origins 0 to 2, with offsets from -128 to 127.
                f.seek(arg % 3, static_cast<i32>(arg) - 128);
                break;
            case 6: {
                f32 m[9];
                f.read_floats(m, 9);
                break;
            }
            default:
                f.read_block(buf, arg);
                break;
        }
        // The position cBinFile keeps for itself is the stream's; reads never pass the range end.
        long pos = std::ftell(f.stream());
        // Must come before the cast, which would turn -1 into a huge position that looks past the
        // end.
        if (pos < 0) std::abort();
        // Counted to the range's end, even if the file is shorter: with start 10 and length 20,
        // position 25 leaves 5, and 30 or more leaves 0.
        u64 left = u64(pos) >= end ? 0 : end - u64(pos);
        if (left != f.bytes_left()) std::abort();
    }
    return 0;
}
