// Fuzz target of the placeable objects' record readers: the first byte picks the class (map
// object, goods, atrium, entrance, lift, special, special-event object), the next two the
// version (1000 to 1540), the rest is the record. No data folder: every model fails to load.
#include "engine/platform/bin_file.h"
#include "fuzz/fuzz_file.h"
#include "support/recording_display.h"
#include "world/atrium.h"
#include "world/commod.h"
#include "world/entrance.h"
#include "world/event_object.h"
#include "world/lift.h"
#include "world/map_object.h"
#include "world/special.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {
template <class T> void read_one(const std::string& path, i32 version) {
    cBinFile file(path.c_str(), 0);
    std::unique_ptr<T> o(new T());
    o->load(&file, version);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static cRecordingDisplay* display = [] {
        auto* d = new cRecordingDisplay;
        g_display = d;
        return d;
    }();
    if (size < 3) return 0;
    const i32 version = 1000 + (data[1] | (data[2] << 8)) % 541;
    const std::string path = fuzz_scratch_file(".rec", data + 3, size - 3);
    switch (data[0] % 7) {
        case 0:
            read_one<cMapObject>(path, version);
            break;
        case 1:
            read_one<cCommod>(path, version);
            break;
        case 2:
            read_one<cAtrium>(path, version);
            break;
        case 3:
            read_one<cEntrance>(path, version);
            break;
        case 4:
            read_one<cLift>(path, version);
            break;
        case 5:
            read_one<cSpecial>(path, version);
            break;
        default:
            read_one<cEventObject>(path, version);
            break;
    }
    display->reset_log();
    return 0;
}
