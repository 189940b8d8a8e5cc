// A headless mall whose working and base directory is the build's data folder, so that the
// object classes load the real catalogue content; the catalogues are freed after each test.
// Files a test writes go to the headless game's own folder (scratch()).
#pragma once

#include "support/world_fixture.h"
#include "world/catalogues.h"

#include "engine/platform/bin_file.h"
#include "engine/platform/files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

class cObjectsTest : public cWorldTest {
  protected:
    cObjectsTest() {
        const char* data = std::getenv("QV_DATA_DIR");
        if (data) std::filesystem::current_path(data);
        init_base_dirs(nullptr);
        install_object_ops();
    }
    ~cObjectsTest() override { free_catalogues(); }

    // A host path in the test's own folder.
    std::string scratch(const char* name) const { return game.file(name); }
};

// Writes a record with save and reads it back into a fresh object with load at that version.
template <class T> i32 round_trip(T* out, T& in, const std::string& path, i32 version) {
    {
        cBinFile w(path.c_str(), 1);
        EXPECT_EQ(in.save(&w), 0);
        w.close();
    }
    cBinFile r(path.c_str(), 0);
    return out->load(&r, version);
}

// Record bytes as an older writer wrote them, little-endian.
struct RecordBytes {
    std::string s;
    RecordBytes& u8v(u8 v) {
        s.push_back(static_cast<char>(v));
        return *this;
    }
    RecordBytes& u16v(u16 v) { return u8v(static_cast<u8>(v)).u8v(static_cast<u8>(v >> 8)); }
    RecordBytes& i32v(i32 v) {
        u32 u = static_cast<u32>(v);
        return u16v(static_cast<u16>(u)).u16v(static_cast<u16>(u >> 16));
    }
    RecordBytes& f32v(f32 v) {
        u32 u;
        std::memcpy(&u, &v, 4);
        return i32v(static_cast<i32>(u));
    }
    RecordBytes& str(const std::string& t) {
        u16v(static_cast<u16>(t.size()));
        s += t;
        return *this;
    }
    // The base object record: model, animation, sizes, cost, position, floor, rotation, an
    // identity turn moved by (tx, 0, 0), and the age from version 1030.
    RecordBytes& base(const std::string& model, i32 version, i32 x = 3, i32 z = 4, i32 floor = 1,
                      f32 tx = 0) {
        str(model).str("-").u8v(1).u8v(1).u16v(100).i32v(x).i32v(z).i32v(floor).i32v(0);
        const f32 m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        for (f32 v : m) f32v(v);
        f32v(tx).f32v(0).f32v(0);
        if (version >= 1030) f32v(12.5f);
        return *this;
    }
    void write(const std::string& path) const {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return;
        std::fwrite(s.data(), 1, s.size(), f);
        std::fclose(f);
    }
};
