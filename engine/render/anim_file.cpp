// .ANM reading, the track trees and the animation cache.
#include "engine/render/anim_file.h"

#include "engine/platform/ascii_fold.h"
#include "engine/platform/bin_file.h"
#include "engine/platform/files.h"
#include "engine/render/scene_node.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

// Head of the list of loaded animation files, kept in order of case-folded name. Each cAnimFile
// reads its track trees in its constructor and enters itself here, and its destructor takes it
// out. anim_cache_get() searches the list before it loads, so requests for one name share one
// object.
cAnimFile* g_anim_cache = nullptr;

namespace {

// Eleven 4-byte floats: rotation 4, scale 3, position 3 and duration 1.
constexpr u32 KEY_BYTES = 44;
constexpr u32 SEQUENCE_BYTES = 16;

// A sequence is kept only when every key it can reach lies in the key array: forward, first +
// max(count, 1) <= K; backward, first < K and first + count + 1 >= 0.
bool sequence_fits(const AnimSequence& s, u32 key_count) {
    // Summed in 64 bits so a huge first or count cannot wrap into range. With 10 keys, first 7 and
    // count 3 end at 10 and fit; count 4 does not.
    if (s.count >= 0) {
        u64 end = static_cast<u64>(s.first) + static_cast<u64>(s.count > 0 ? s.count : 1);
        return end <= key_count;
    }
    // The lowest key reached is first + count + 1: first 6 with count -7 reaches key 0 and fits,
    // while -8 would reach -1.
    return s.first < key_count && static_cast<i64>(s.first) + s.count + 1 >= 0;
}

// Reads one record and its children. `stop` is set when the tree ends here (a bad count or a
// failed read); the record read so far is still returned.
AnimTrack* read_record(cBinFile* f, u32 version, u32 depth, bool* stop) {
    AnimTrack* t = new (std::nothrow) AnimTrack;
    if (!t) {
        *stop = true;
        return nullptr;
    }
    // Records before version 3 hold no id, so the field keeps its initial value.
    if (version >= 3) f->read_dword(&t->id);
    u32 k = 0;
    f->read_dword(&k);
    // Checked before the allocation, so a damaged count cannot ask for more keys than the file has
    // bytes for. The product is taken in 64 bits because it could wrap in 32.
    if (f->error() || k > ANIM_MAX_COUNT || static_cast<u64>(k) * KEY_BYTES > f->bytes_left()) {
        *stop = true;
        return t;
    }
    if (k) {
        t->keys = new (std::nothrow) AnimKey[k];
        if (!t->keys) {
            *stop = true;
            return t;
        }
        for (u32 i = 0; i < k; ++i) {
            AnimKey key;
            u32 n = f->read_floats(key.rotation, 4) + f->read_floats(key.scale, 3) +
                    f->read_floats(key.position, 3) + f->read_floats(&key.duration, 1);
            // key_count rises only for whole keys, so a cut-off one is never seen by the sequence
            // check or by playback.
            if (n != KEY_BYTES) break;
            t->keys[t->key_count++] = key;
        }
    }
    u32 s = 0;
    f->read_dword(&s);
    if (f->error() || s > ANIM_MAX_COUNT || static_cast<u64>(s) * SEQUENCE_BYTES > f->bytes_left()) {
        *stop = true;
        return t;
    }
    if (s) {
        t->sequences = new (std::nothrow) AnimSequence[s];
        if (!t->sequences) {
            *stop = true;
            return t;
        }
        for (u32 i = 0; i < s; ++i) {
            AnimSequence q;
            u32 n = f->read_dword(&q.id) + f->read_dword(&q.first) + f->read_dword(&q.count) +
                    f->read_dword(&q.length);
            if (n != SEQUENCE_BYTES) break;
            // Sequences that reach outside the keys would read past them while playing.
            if (sequence_fits(q, t->key_count)) t->sequences[t->sequence_count++] = q;
        }
        // Lookup is by bisection on signed ids.
        std::stable_sort(t->sequences, t->sequences + t->sequence_count,
                         [](const AnimSequence& a, const AnimSequence& b) {
                             // Must match the signed comparison in find_sequence(): id 0xFFFFFFFF
                             // sorts as -1, before 0. Equal ids stay in file order.
                             return static_cast<i32>(a.id) < static_cast<i32>(b.id);
                         });
    }
    u32 c = 0;
    f->read_dword(&c);
    if (f->error()) {
        *stop = true;
        return t;
    }
    // Bounds the recursion. Children beyond the limit are not read, so the position of the next
    // record is unknown and the whole tree has to end here.
    if (c && depth + 1 >= ANIM_MAX_TRACK_DEPTH) {
        *stop = true;
        return t;
    }
    // Points at the link to fill next, which keeps the children in file order and needs no special
    // case for the first.
    AnimTrack** link = &t->first_child;
    // stop is shared by all levels, so a failure deep down ends every loop above it. The partial
    // child is still linked, and free() can reach it.
    for (u32 i = 0; i < c && !*stop; ++i) {
        AnimTrack* child = read_record(f, version, depth + 1, stop);
        if (!child) break;
        *link = child;
        link = &child->next_sibling;
    }
    return t;
}

} // namespace

// Returns the first of a sibling list, or null when the count cannot be read or no record was
// made. The count needs no limit because nothing is allocated from it and a failed record ends the
// loop.
AnimTrack* AnimTrack::read_tree(cBinFile* f, u32 version) {
    u32 n = 0;
    f->read_dword(&n);
    if (f->error()) return nullptr;
    AnimTrack* head = nullptr;
    AnimTrack** link = &head;
    bool stop = false;
    for (u32 i = 0; i < n && !stop; ++i) {
        AnimTrack* t = read_record(f, version, 0, &stop);
        if (!t) break;
        *link = t;
        link = &t->next_sibling;
    }
    return head;
}

// Deletes this track, its following siblings and everything below them, so call it on the head of
// a list and do not use the pointer afterwards. Recursion goes only as deep as the tree; siblings
// are handled by the loop.
void AnimTrack::free() {
    AnimTrack* t = this;
    while (t) {
        AnimTrack* next = t->next_sibling;
        if (t->first_child) t->first_child->free();
        delete[] t->keys;
        delete[] t->sequences;
        delete t;
        t = next;
    }
}

u32 AnimTrack::count_following_siblings() const {
    u32 n = 0;
    for (const AnimTrack* t = next_sibling; t; t = t->next_sibling) ++n;
    return n;
}

// Needs the ascending signed order made by read_record(). The result is an index, which
// cAnimChannel also uses for its states array; -1 means not found, also for an empty track. Among
// duplicate ids, whichever the bisection meets first is returned.
i32 AnimTrack::find_sequence(u32 wanted) const {
    i32 lo = 0, hi = static_cast<i32>(sequence_count) - 1;
    const i32 w = static_cast<i32>(wanted);
    while (lo <= hi) {
        i32 mid = lo + (hi - lo) / 2;
        i32 id = static_cast<i32>(sequences[mid].id);
        if (id == w) return mid;
        if (id < w)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

cAnimFile::cAnimFile(const char* file) {
    name = str_dup(file ? file : "");
    cBinFile f(file ? file : "", 0);
    if (f.is_open()) {
        char magic[4] = {};
        u32 version = 0;
        f.read_block(magic, 4);
        f.read_dword(&version);
        if (!f.error() && std::memcmp(magic, "_MNA", 4) == 0) {
            // Higher version numbers are read with the version 3 layout.
            if (version > 3) version = 3;
            nodes = AnimTrack::read_tree(&f, version);
            u32 flag = 0;
            // The second tree exists from version 2 and the third from version 3, each behind a
            // flag that is zero when the tree is absent.
            if (version >= 2 && f.read_dword(&flag) == 4 && flag) root = AnimTrack::read_tree(&f, version);
            flag = 0;
            if (version >= 3 && f.read_dword(&flag) == 4 && flag) lights = AnimTrack::read_tree(&f, version);
        }
    }
    // Runs even when the file could not be opened or read; nodes is then null, which is how
    // anim_cache_get() recognises a failed load.
    link();
}

// Channels keep plain pointers to these tracks, so none may still be advanced or sampled once the
// file is deleted. Unlinking comes first because link() reads the names of listed files.
cAnimFile::~cAnimFile() {
    unlink();
    if (nodes) nodes->free();
    if (root) root->free();
    if (lights) lights->free();
    delete[] name;
}

void cAnimFile::link() {
    cAnimFile** p = &g_anim_cache;
    const std::string key = folded(name);
    while (*p && folded((*p)->name) < key) p = &(*p)->next;
    // A name equal to a listed one goes in front of it, since the search stops at the first name
    // that is not smaller.
    next = *p;
    *p = this;
}

// Does nothing when the object is not in the list.
void cAnimFile::unlink() {
    for (cAnimFile** p = &g_anim_cache; *p; p = &(*p)->next)
        if (*p == this) {
            *p = next;
            next = nullptr;
            return;
        }
}

namespace {
// Tracks and nodes are paired by position alone, ids and names playing no part. The shorter list
// decides: with three tracks and two nodes, the third track and its children stay unattached.
void attach_level(const AnimTrack* t, cSceneNode* n) {
    for (; t && n; t = t->next_sibling, n = n->next_sibling) {
        n->attach_track(t);
        attach_level(t->first_child, n->first_child);
    }
}
} // namespace

// root_node pairs with the first top-level track and its following siblings with the next ones.
// Only the nodes tree is attached here.
void cAnimFile::apply_to_nodes(cSceneNode* root_node) {
    attach_level(nodes, root_node);
}

cAnimFile* anim_cache_get(const char* file) {
    if (!file) return nullptr;
    for (cAnimFile* a = g_anim_cache; a; a = a->next)
        if (equal_folded(a->name, file)) return a;
    cAnimFile* a = new (std::nothrow) cAnimFile(file);
    if (!a) return nullptr;
    // Deleting also unlinks it, so a failed load is not remembered and the next request tries the
    // file again.
    if (!a->nodes) {
        delete a;
        return nullptr;
    }
    return a;
}
