// Writers of .msh, .hrc, .ANM, .BSC and model descriptor files.
#include "tools/formats/model_writers.h"

namespace {

// Appends each model format to the caller's writer field by field, with the version number
// deciding which optional fields appear. The recursive helpers put a node's own data first, then
// its child count, then the children, so trees are stored depth first. Nothing here reports a
// failure: long texts are cut at 64000 bytes, and missing weights or collapse targets are filled
// in with zeros.
void write_text(cByteWriter& out, const std::string& s) {
    u16 n = static_cast<u16>(s.size() > 64000 ? 64000 : s.size());
    out.u16v(n);
    out.bytes(s.data(), n);
}

void write_xform(cByteWriter& out, const XformData& x) {
    for (f32 f : x) out.f32v(f);
}

// Version 4 has the dummy flag and the bind transform, version 3 only the flag, and older versions
// neither. The version passes down unchanged, so one file never mixes layouts.
void write_record(cByteWriter& out, u32 version, const HrcRecordData& r) {
    if (version >= 3) out.u8v(r.dummy ? 1 : 0);
    write_text(out, r.name);
    if (version >= 4) write_xform(out, r.bind);
    write_xform(out, r.local);
    write_xform(out, r.offset);
    out.u16v(static_cast<u16>(r.children.size()));
    for (const HrcRecordData& c : r.children) write_record(out, version, c);
}

void write_track(cByteWriter& out, u32 version, const AnmTrackData& t) {
    if (version >= 3) out.u32v(t.id);
    out.u32v(static_cast<u32>(t.keys.size()));
    for (const AnmKeyData& k : t.keys) {
        for (f32 f : k.rotation) out.f32v(f);
        for (f32 f : k.scale) out.f32v(f);
        for (f32 f : k.position) out.f32v(f);
        out.f32v(k.duration);
    }
    // A sequence refers to the keys just written by index, so `first` counts within this track and
    // not across the file.
    out.u32v(static_cast<u32>(t.sequences.size()));
    for (const AnmSequenceData& s : t.sequences) {
        out.u32v(s.id);
        out.u32v(s.first);
        out.i32v(s.count);
        out.f32v(s.length);
    }
    out.u32v(static_cast<u32>(t.children.size()));
    for (const AnmTrackData& c : t.children) write_track(out, version, c);
}

void write_tree(cByteWriter& out, u32 version, const std::vector<AnmTrackData>& tracks) {
    out.u32v(static_cast<u32>(tracks.size()));
    for (const AnmTrackData& t : tracks) write_track(out, version, t);
}

} // namespace

void write_msh(cByteWriter& out, const MshData& mesh) {
    const u32 ver = mesh.version;
    out.bytes("_MSH", 4);
    out.u32v(ver);
    out.u32v(static_cast<u32>(mesh.parts.size()));
    for (const MshPartData& p : mesh.parts) {
        write_text(out, p.texture);
        for (f32 f : p.colour) out.f32v(f);
        out.f32v(p.alpha);
        if (ver >= 6) out.u16v(p.flags);
        out.u32v(p.source_blend);
        out.u32v(p.dest_blend);
        if (ver >= 3) out.u8v(p.skinned ? 1 : 0);
        out.u32v(static_cast<u32>(p.vertices.size()));
        for (const MshVertexData& v : p.vertices) {
            for (f32 f : v.position) out.f32v(f);
            for (f32 f : v.normal) out.f32v(f);
            for (f32 f : v.colour) out.f32v(f);
            out.f32v(v.u);
            out.f32v(v.v);
        }
        // The count rounds down and the loop drops the same leftovers, so the two agree: 7 indices
        // give a count of 2 and six indices written.
        out.u32v(static_cast<u32>(p.indices.size() / 3));
        for (size_t i = 0; i + 2 < p.indices.size(); i += 3) {
            out.u32v(p.indices[i]);
            out.u32v(p.indices[i + 1]);
            out.u32v(p.indices[i + 2]);
        }
        // The version test matches the one for the skinned flag above; weights without that flag
        // would shift all later fields.
        if (ver >= 3 && p.skinned) {
            // All pair counts come first, then all pairs, so a pair can be assigned to its vertex
            // only by adding up the counts. Vertices past the end of `weights` get a count of 0
            // and no pairs.
            for (size_t i = 0; i < p.vertices.size(); ++i)
                out.u8v(i < p.weights.size() ? static_cast<u8>(p.weights[i].size()) : 0);
            for (size_t i = 0; i < p.vertices.size() && i < p.weights.size(); ++i)
                for (const auto& [bone, weight] : p.weights[i]) {
                    out.u8v(bone);
                    out.f32v(weight);
                }
        }
        if (ver >= 5) {
            out.u32v(static_cast<u32>(p.levels.size()));
            // Collapse targets are stored once per part and shared by its levels; with no levels
            // the zero count stands alone.
            if (!p.levels.empty()) {
                for (size_t i = 0; i < p.vertices.size(); ++i)
                    out.u32v(i < p.collapse.size() ? p.collapse[i] : 0);
                for (const auto& [vc, tc] : p.levels) {
                    out.u32v(vc);
                    out.u32v(tc);
                }
            }
        }
        if (ver >= 7) out.f32v(p.scroll_speed);
    }
}

void write_hrc(cByteWriter& out, u32 version, const std::vector<HrcRecordData>& roots) {
    out.bytes("_HRC", 4);
    out.u32v(version);
    // Older versions have no root count. With an empty list, version 2 and up write a count of 0,
    // while older files end after the version number.
    if (version >= 2) {
        out.u32v(static_cast<u32>(roots.size()));
        for (const HrcRecordData& r : roots) write_record(out, version, r);
    } else if (!roots.empty()) {
        write_record(out, version, roots[0]);
    }
}

void write_anm(cByteWriter& out, const AnmData& anim) {
    const u32 ver = anim.version;
    out.bytes("_MNA", 4);
    out.u32v(ver);
    write_tree(out, ver, anim.nodes);
    if (ver >= 2) {
        out.u32v(anim.has_root ? 1 : 0);
        if (anim.has_root) write_tree(out, ver, anim.root);
    }
    if (ver >= 3) {
        out.u32v(anim.has_lights ? 1 : 0);
        if (anim.has_lights) write_tree(out, ver, anim.lights);
    }
}

void write_bsc(cByteWriter& out, u32 version, const std::vector<XformData>& bones) {
    // The tag is the one write_hrc uses, and no bone count follows it, so the number of transforms
    // has to be known from elsewhere.
    out.bytes("_HRC", 4);
    out.u32v(version);
    for (const XformData& b : bones) write_xform(out, b);
}

void write_model_descriptor(cByteWriter& out, const std::string& hrc_path, const f32 translation[3],
                            const f32 rotation[9]) {
    // There is no signature or version here, and the translation precedes the rotation, the
    // reverse of XformData.
    write_text(out, hrc_path);
    for (int i = 0; i < 3; ++i) out.f32v(translation[i]);
    for (int i = 0; i < 9; ++i) out.f32v(rotation[i]);
}
