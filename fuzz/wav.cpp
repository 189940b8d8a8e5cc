// Fuzz target for the WAV reader: any byte sequence is refused or yields samples inside it.
#include "engine/platform/wav.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    WavInfo info;
    if (parse_wav(data, size, &info)) {
        if (info.data_size == 0 || static_cast<size_t>(info.data_offset) + info.data_size > size)
            std::abort();
        // Touch every sample byte so that the sanitizers check the range.
        volatile u32 sum = 0;
        for (u32 i = 0; i < info.data_size; ++i) sum = sum + data[info.data_offset + i];
    }
    return 0;
}
