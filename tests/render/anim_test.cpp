// Animation files, channels and players: reading .ANM files, the cache, sequence timing and
// events (loop, once, callback chains, crossfade, backward sequences, base layering, frames
// longer than a loop, keys without duration), and lights driven by light tracks.
#include "scene_fixture.h"

#include "engine/render/anim_channel.h"
#include "engine/render/anim_player.h"
#include "engine/render/group_node.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

using AnimTest = SceneTest;

// Checks the animation code on tracks whose keys differ in x, so that a sampled x tells which keys
// were used and how far between them. The channel tests wrap test_track() in a Track and drive a
// cAnimChannel directly: play, advance, then sample or apply to a node. The file tests save the
// same data, load it through the cache and let a cAnimPlayer pair tracks with nodes and lights.
// Callback events are collected in g_events, which a test clears before it compares.
AnmKeyData key_at(f32 x, f32 duration = 1.0f) {
    AnmKeyData k;
    k.position[0] = x;
    k.duration = duration;
    return k;
}

// Keys 0..7 at x = 0..7, one second each; sequence 2 plays keys 0-1 (2 s), 3 plays keys 2-3,
// 4 is a single key (6), 5 plays keys 5, 4, 3 backwards.
AnmTrackData test_track() {
    AnmTrackData t;
    for (int i = 0; i < 8; ++i) t.keys.push_back(key_at(static_cast<f32>(i)));
    // Id, first key, signed key count and length in seconds. The ids rise, and Track copies them
    // in this order without sorting.
    t.sequences = {{2, 0, 2, 2.0f}, {3, 2, 2, 2.0f}, {4, 6, 1, 1.0f}, {5, 5, -3, 3.0f}};
    return t;
}

// An in-memory track for channels: owns its arrays.
struct Track {
    // Points into the two vectors below. A copied Track would still point at the arrays of the one
    // it came from, so channels are given the address of the original, which must outlive them.
    AnimTrack t;
    std::vector<AnimKey> keys;
    std::vector<AnimSequence> seqs;
    explicit Track(const AnmTrackData& d) {
        for (auto& k : d.keys) {
            AnimKey a;
            for (int i = 0; i < 4; ++i) a.rotation[i] = k.rotation[i];
            for (int i = 0; i < 3; ++i) a.scale[i] = k.scale[i], a.position[i] = k.position[i];
            a.duration = k.duration;
            keys.push_back(a);
        }
        for (auto& s : d.sequences) seqs.push_back({s.id, s.first, s.count, s.length});
        t.key_count = static_cast<u32>(keys.size());
        t.sequence_count = static_cast<u32>(seqs.size());
        // Taken only after the vectors are complete, since growing them may move their arrays.
        t.keys = keys.data();
        t.sequences = seqs.data();
    }
};

struct Event {
    u32 event;
    i32 value;
    bool operator==(const Event& o) const { return event == o.event && value == o.value; }
};
std::vector<Event> g_events;
// What record_events returns; at the end of a sequence a false answer leaves the channel with no
// next one.
bool g_answer = false;
bool record_events(cAnimChannel*, u32 event, i32 value) {
    g_events.push_back({event, value});
    return g_answer;
}

const AnimSeqState& state(cAnimChannel& c, u32 id) {
    // find_sequence() gives -1 for an id the track lacks, so this may be asked only for ids it
    // has.
    return c.states[c.track->find_sequence(id)];
}

// More than a read: sample() also sets the weight of the current sequence, and some tests call
// this for that effect alone.
f32 sampled_x(cAnimChannel& c) {
    Quaternion q;
    Vector3 s, p;
    c.sample(&q, &s, &p);
    return p.x;
}

TEST_F(AnimTest, ALoopWrapsIntoItsFirstKey) {
    Track tr(test_track());
    cAnimChannel c(&tr.t);
    EXPECT_TRUE(c.play(2, 0, nullptr));
    // 2.5 s in a 2 s loop is 0.5 s into key 0 again, which leaves 1.5 s and puts x halfway between
    // keys 0 and 1.
    EXPECT_TRUE(c.advance(2.5f));
    EXPECT_EQ(c.current, 2u);
    EXPECT_EQ(state(c, 2).key, 0u);
    EXPECT_FLOAT_EQ(state(c, 2).time_in_key, 0.5f);
    EXPECT_FLOAT_EQ(state(c, 2).time_left, 1.5f);
    EXPECT_FLOAT_EQ(sampled_x(c), 0.5f);
    EXPECT_EQ(c.is_playing(), 1.0f);
}

TEST_F(AnimTest, AFrameLongerThanALoopWrapsModuloItsLength) {
    Track tr(test_track());
    cAnimChannel c(&tr.t);
    c.play(2, 0, nullptr);
    c.advance(5.25f); // 2.625 loops
    // 5.25 s less two loops of 2 s is 1.25 s: one whole key and 0.25 s of the next.
    EXPECT_EQ(state(c, 2).key, 1u);
    EXPECT_FLOAT_EQ(state(c, 2).time_in_key, 0.25f);
    EXPECT_FLOAT_EQ(state(c, 2).time_left, 0.75f);
    // The first step ends at 5.25 + 4.75 = 6 s, exactly three loops. That must count as the start
    // of a new loop, with time left, and not as an end.
    for (int i = 0; i < 5; ++i) c.advance(4.75f); // lands on the end exactly: keeps looping
    EXPECT_GT(state(c, 2).time_left, 0.0f);
    EXPECT_LE(state(c, 2).time_left, 2.0f);
    EXPECT_EQ(c.is_playing(), 1.0f);
    // Half a billion loops: stepping through them one by one would take far too long, so whole
    // loops have to be taken off at once.
    c.advance(1e9f);
    EXPECT_LE(state(c, 2).time_left, 2.0f);
    EXPECT_LT(state(c, 2).time_in_key, 1.0f);
}

TEST_F(AnimTest, PlayedOnceTheNextSequenceFollowsWithTheTimeLeftOver) {
    Track tr(test_track());
    cAnimChannel c(&tr.t);
    c.play(2, ANIM_PLAY_ONCE, anim_play_next_at_end);
    // The sequence lasts 2 s, so 0.5 s is handed on to sequence 3, which starts at key 2: x is 2 +
    // 0.5.
    c.advance(2.5f);
    EXPECT_EQ(c.current, 3u);
    EXPECT_EQ(state(c, 3).key, 2u);
    EXPECT_FLOAT_EQ(state(c, 3).time_in_key, 0.5f);
    EXPECT_FLOAT_EQ(sampled_x(c), 2.5f);
    EXPECT_EQ(state(c, 2).time_left, 0.0f);
}

TEST_F(AnimTest, PlayedOnceWithoutACallbackTheChannelStops) {
    Track tr(test_track());
    cAnimChannel c(&tr.t);
    cGroupNode node;
    c.play(2, ANIM_PLAY_ONCE, nullptr);
    c.advance(2.5f);
    EXPECT_EQ(c.current, ANIM_SEQ_STOP);
    EXPECT_EQ(c.is_playing(), 0.0f);
    // A distinct position first, so that a stopped channel writing even the identity to the node
    // would be noticed.
    Transform moved = to_transform(xf_translate(9, 9, 9));
    node.set_local_transform(&moved);
    c.apply_to_node(&node);
    EXPECT_MAT_NEAR(mat_of(&node.local), mat_of_xf(xf_translate(9, 9, 9)));
    EXPECT_FALSE(c.advance(1.0f));
}

TEST_F(AnimTest, CallbacksDecideAtTheEndAndGetTheWholeSecondsLeft) {
    Track tr(test_track());
    cAnimChannel c(&tr.t);
    g_events.clear();
    g_answer = false;
    c.play(2, ANIM_PLAY_ONCE, record_events);
    // The value is 1 for a sequence with something to play; one with a single key, or one that is
    // lacking, reports 0.
    EXPECT_EQ(g_events, (std::vector<Event>{{ANIM_EVENT_STARTED, 1}}));
    g_events.clear();
    c.advance(5.5f);
    // 5.5 s less the 2 s played leaves 3.5 s, reported as the whole number 3.
    EXPECT_EQ(g_events, (std::vector<Event>{{ANIM_EVENT_END, 3}}));
    EXPECT_EQ(c.current, 0u);

    // A chain: each end starts the next id, until an id the track lacks stops it.
    cAnimChannel d(&tr.t);
    d.play(2, ANIM_PLAY_ONCE, anim_stop_at_end);
    d.advance(3.0f);
    EXPECT_EQ(d.current, 0u);
}

TEST_F(AnimTest, OneKeyAndLackingSequencesReportAtOnce) {
    Track tr(test_track());
    cAnimChannel c(&tr.t);
    g_events.clear();
    // Nothing can run between two keys, so the end is reported from inside play(). The call still
    // succeeds, and the pose of key 6 can be sampled.
    EXPECT_TRUE(c.play(4, 0, record_events));
    EXPECT_EQ(g_events, (std::vector<Event>{{ANIM_EVENT_STARTED, 0}, {ANIM_EVENT_END, 0}}));
    EXPECT_EQ(state(c, 4).time_left, 0.0f);
    EXPECT_FLOAT_EQ(sampled_x(c), 6.0f);

    g_events.clear();
    // Same events as for a single key, so a waiting callback is not left hanging, but the result
    // is false. The channel keeps the unknown id as current and has nothing to advance.
    EXPECT_FALSE(c.play(9, 0, record_events));
    EXPECT_EQ(g_events, (std::vector<Event>{{ANIM_EVENT_STARTED, 0}, {ANIM_EVENT_END, 0}}));
    EXPECT_EQ(c.current, 9u);
    EXPECT_FALSE(c.advance(0.5f));
    EXPECT_FALSE(c.play(ANIM_SEQ_STOP, 0, nullptr));
}

TEST_F(AnimTest, CrossfadeLosesWeightInAStraightLineOver075Seconds) {
    Track tr(test_track());
    cAnimChannel c(&tr.t);
    c.play(2, 0, nullptr);
    c.advance(0.1f);
    sampled_x(c); // sampling gives the current sequence its full weight
    c.play(3, ANIM_PLAY_CROSSFADE, record_events);
    // Drops the STARTED event of play(), so that the list stays empty until the fade is over.
    g_events.clear();
    const f32 expect[] = {2.0f / 3, 1.0f / 3};
    for (f32 e : expect) {
        // Each 0.25 s is a third of the fade, so the old sequence falls from 1 to 2/3, 1/3 and
        // then 0. Sampling between the steps must not give it its weight back.
        c.advance(0.25f);
        EXPECT_NEAR(state(c, 2).blend, e, 1e-5f);
        EXPECT_NE(c.fading, 0u);
        sampled_x(c);
    }
    EXPECT_TRUE(g_events.empty());
    c.advance(0.25f);
    EXPECT_EQ(state(c, 2).blend, 0.0f);
    // The callback given with sequence 3 is told the id of the one that has faded out, 2.
    EXPECT_EQ(g_events, (std::vector<Event>{{ANIM_EVENT_FADED, 2}}));
}

TEST_F(AnimTest, CutStopsEveryOtherSequenceAtOnce) {
    Track tr(test_track());
    cAnimChannel c(&tr.t);
    c.play(2, 0, nullptr);
    c.advance(0.1f);
    sampled_x(c);
    c.play(3, ANIM_PLAY_CUT, nullptr);
    EXPECT_EQ(state(c, 2).blend, 0.0f);
    EXPECT_EQ(c.fading, 0u);
    c.advance(0.5f);
    // Halfway between keys 2 and 3; any weight left on sequence 2 would pull the value down.
    EXPECT_FLOAT_EQ(sampled_x(c), 2.5f);
}

TEST_F(AnimTest, ABackwardSequenceStartsOneKeyDownAndWrapsToItsFirst) {
    Track tr(test_track());
    cAnimChannel c(&tr.t);
    c.play(5, 0, nullptr);
    // With a count of -3 the keys run 5, 4, 3, and playback begins at the second of them.
    EXPECT_EQ(state(c, 5).key, 4u);
    c.advance(1.0f);
    EXPECT_EQ(state(c, 5).key, 3u);
    c.advance(1.0f);
    EXPECT_EQ(state(c, 5).key, 5u);
    const AnimSequence s{5, 5, -3, 3.0f};
    EXPECT_EQ(anim_next_key(5, &s), 4u);
    // Key 3 is the last one, as 5 - 3 + 1 = 3, so the next is the first key, 5, and not 2.
    EXPECT_EQ(anim_next_key(3, &s), 5u);
    const AnimSequence f{2, 0, 2, 2.0f};
    EXPECT_EQ(anim_next_key(0, &f), 1u);
    EXPECT_EQ(anim_next_key(1, &f), 0u);
}

TEST_F(AnimTest, TheBaseSequenceLoopsOnItsOwnAndIsLayeredOverTheCurrentOne) {
    AnmTrackData d = test_track();
    AnmKeyData lift = key_at(0, 0); // no duration: a still base pose
    lift.position[1] = 10;
    d.keys.push_back(lift);
    d.keys.push_back(lift);
    // Put in front to keep the ids rising. Its two keys are the ones just added, 8 and 9, and its
    // length of 1 s is given although the keys last 0 s.
    d.sequences.insert(d.sequences.begin(), {1, 8, 2, 1.0f});
    Track tr(d);
    cAnimChannel c(&tr.t);
    // The base has full weight and a running time as soon as the channel exists, before any
    // play().
    EXPECT_EQ(state(c, 1).blend, 1.0f);
    EXPECT_EQ(state(c, 1).time_left, 1.0f);
    cGroupNode node;
    c.play(ANIM_SEQ_BASE, 0, nullptr);
    EXPECT_TRUE(c.advance(0.5f));
    c.apply_to_node(&node); // the base alone never writes a node
    EXPECT_MAT_NEAR(mat_of(&node.local), mat_identity());
    EXPECT_EQ(c.is_playing(), 0.0f);
    // 0.5 + 7.3 s is past the 1 s length several times over, so time is left only if the base
    // wraps by itself.
    c.advance(7.3f); // wraps, and keys without duration do not hang the stepping
    EXPECT_GT(state(c, 1).time_left, 0.0f);

    c.play(2, 0, nullptr);
    c.advance(0.5f);
    c.apply_to_node(&node);
    // x is sequence 2 halfway through key 0, y the 10 of the base pose: neither layer replaces the
    // other.
    EXPECT_VEC_NEAR(xf_translation(xf_get(node.local)), 0.5f, 10, 0);
}

TEST_F(AnimTest, KeysWithoutDurationNeverHangTheStepping) {
    AnmTrackData d;
    d.keys = {key_at(0, 0), key_at(1, 0), key_at(2, -1)};
    d.sequences = {{2, 0, 3, 1.0f}, {3, 0, 3, 0.0f}};
    Track tr(d);
    cAnimChannel c(&tr.t);
    c.play(2, 0, nullptr);
    // Keys of 0 and -1 s never use up the time step, so a loop that only subtracts key durations
    // would not end. Returning at all is the point here.
    for (int i = 0; i < 10; ++i) c.advance(0.3f);
    sampled_x(c);
    c.play(3, 0, nullptr); // no length: nothing to play
    c.advance(0.3f);
    EXPECT_EQ(c.is_playing(), 0.0f);
}

TEST_F(AnimTest, ApplyToNodeScalesTheRowsThenRotates) {
    AnmTrackData d;
    AnmKeyData k = key_at(1, 1);
    // With y = w = sqrt(0.5) the quaternion turns by 90 degrees.
    k.rotation[1] = std::sqrt(0.5f); // a quarter turn about Y
    k.rotation[3] = std::sqrt(0.5f);
    k.scale[0] = 2;
    k.scale[1] = 3;
    k.scale[2] = 4;
    // Two equal keys: blending between them changes nothing, and a sequence of a single key would
    // end at once.
    d.keys = {k, k};
    d.sequences = {{2, 0, 2, 2.0f}};
    Track tr(d);
    cAnimChannel c(&tr.t);
    cGroupNode node;
    c.play(2, 0, nullptr);
    c.apply_to_node(&node);
    const XformF f = xf_get(node.local);
    // The x row is scaled by 2 and then turned onto -z. Scaling after the turn would give -4 here,
    // the z factor. The position is not scaled.
    EXPECT_VEC_NEAR(xf_row(f, 0), 0, 0, -2);
    EXPECT_VEC_NEAR(xf_row(f, 1), 0, 3, 0);
    EXPECT_VEC_NEAR(xf_row(f, 2), 4, 0, 0);
    EXPECT_VEC_NEAR(xf_translation(f), 1, 0, 0);
}

// ---- files and the cache ----

TEST_F(AnimTest, FilesOfEachVersionReadTheirTrees) {
    AnmData v1;
    v1.version = 1;
    v1.nodes = {test_track(), test_track()};
    v1.nodes[0].children = {test_track()};
    save_anm("v1.anm", v1);
    cAnimFile* a = anim_cache_get("v1.anm");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->nodes, nullptr);
    // The version 1 file yields the no-light id for its track; the version 3 file below keeps the
    // 77 stored with it.
    EXPECT_EQ(a->nodes->id, ANIM_TRACK_NO_LIGHT);
    EXPECT_EQ(a->nodes->key_count, 8u);
    EXPECT_EQ(a->nodes->sequence_count, 4u);
    ASSERT_NE(a->nodes->first_child, nullptr);
    ASSERT_NE(a->nodes->next_sibling, nullptr);
    EXPECT_EQ(a->nodes->count_following_siblings(), 1u);
    EXPECT_EQ(a->root, nullptr);
    EXPECT_EQ(a->lights, nullptr);

    AnmData v3;
    v3.nodes = {test_track()};
    v3.nodes[0].id = 77;
    save_anm("v3.anm", v3);
    cAnimFile* b = anim_cache_get("v3.anm");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->nodes->id, 77u);
    EXPECT_EQ(b->root, nullptr);
    EXPECT_EQ(b->lights, nullptr);

    // Root and light trees exist only when their flags are set; without them the loaded pointers
    // stay null, as checked above.
    v3.has_root = v3.has_lights = true;
    v3.root = {test_track()};
    v3.lights = {test_track(), test_track()};
    save_anm("full.anm", v3);
    cAnimFile* c = anim_cache_get("full.anm");
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->root, nullptr);
    ASSERT_NE(c->lights, nullptr);
    EXPECT_EQ(c->lights->count_following_siblings(), 1u);
}

TEST_F(AnimTest, TheCacheIsByNameWithoutCaseAndInNameOrder) {
    AnmData a;
    a.nodes = {test_track()};
    for (const char* n : {"b.anm", "a.anm", "c.anm"}) save_anm(n, a);
    // Loaded as b, a, c, so the sorted list below cannot come from the order of loading.
    cAnimFile* b = anim_cache_get("b.anm");
    anim_cache_get("a.anm");
    anim_cache_get("c.anm");
    // The same pointer, so the other spelling found the cached file and did not load a second one.
    EXPECT_EQ(anim_cache_get("B.ANM"), b);
    std::vector<std::string> names;
    for (cAnimFile* f = g_anim_cache; f; f = f->next) names.push_back(f->name);
    EXPECT_EQ(names, (std::vector<std::string>{"a.anm", "b.anm", "c.anm"}));
    EXPECT_EQ(anim_cache_get("missing.anm"), nullptr);
    write("wrong.anm", "_ANM\x03\0\0\0\0\0\0\0");
    EXPECT_EQ(anim_cache_get("wrong.anm"), nullptr);
    names.clear();
    for (cAnimFile* f = g_anim_cache; f; f = f->next) names.push_back(f->name);
    EXPECT_EQ(names.size(), 3u); // failures are not cached
}

TEST_F(AnimTest, BadCountsEndTheTrackAndBadSequencesAreDropped) {
    AnmData a;
    a.nodes = {test_track(), test_track()};
    a.nodes[0].sequences.push_back({7, 7, 2, 1.0f});  // runs past the keys
    a.nodes[0].sequences.push_back({8, 1, -3, 1.0f}); // runs below key 0
    a.nodes[0].sequences.push_back({6, 9, 0, 1.0f});  // starts past the keys
    a.nodes[0].sequences.push_back({0, 0, 1, 1.0f});  // out of order: sorted
    save_anm("seq.anm", a);
    cAnimFile* f = anim_cache_get("seq.anm");
    ASSERT_NE(f, nullptr);
    // Four from test_track() plus id 0. Dropped are id 7, which needs key 8 of a track ending at
    // 7, id 8, which would reach key -1, and id 6, which starts at key 9.
    EXPECT_EQ(f->nodes->sequence_count, 5u);
    for (u32 i = 0; i + 1 < f->nodes->sequence_count; ++i)
        EXPECT_LT(f->nodes->sequences[i].id, f->nodes->sequences[i + 1].id);
    EXPECT_EQ(f->nodes->find_sequence(7), -1);
    EXPECT_EQ(f->nodes->find_sequence(8), -1);
    EXPECT_EQ(f->nodes->find_sequence(6), -1);
    EXPECT_GE(f->nodes->find_sequence(5), 0);

    // A key count of 65001: an empty track, and nothing more of the tree.
    cByteWriter w;
    w.bytes("_MNA", 4);
    w.u32v(3);
    w.u32v(2);
    w.u32v(0xffffffffu);
    w.u32v(65001);
    save("k.anm", w);
    cAnimFile* k = anim_cache_get("k.anm");
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->nodes->key_count, 0u);
    EXPECT_EQ(k->nodes->sequence_count, 0u);
    EXPECT_EQ(k->nodes->next_sibling, nullptr);
}

TEST_F(AnimTest, EveryTruncationOfAFileLoadsWithoutHarm) {
    AnmData a;
    a.nodes = {test_track()};
    a.nodes[0].children = {test_track(), test_track()};
    a.has_root = a.has_lights = true;
    a.root = {test_track()};
    a.lights = {test_track()};
    cByteWriter w;
    write_anm(w, a);
    const std::string full(reinterpret_cast<const char*>(w.data().data()), w.size());
    // Steps of 7 bytes put the cuts inside four-byte fields as well as between them. There are no
    // expectations: each round only has to finish without a crash.
    for (size_t n = 0; n <= full.size(); n += 7) {
        // A name of its own for each cut, because the cache goes by name and would hand back an
        // earlier tree.
        std::string name = "cut" + std::to_string(n) + ".anm";
        write(name, full.substr(0, n));
        // Declared before the player, which is therefore destroyed first and can still reach the
        // nodes when it frees their channels.
        cGroupNode root;
        root.add_child(new cGroupNode);
        cAnimPlayer p(name.c_str(), &root);
        p.play(2, 0, nullptr);
        p.update(0.3f);
        p.play_root(3, ANIM_PLAY_ONCE, nullptr);
        p.advance_root(5);
    }
}

TEST_F(AnimTest, TracksPairWithNodesLevelByLevel) {
    AnmData a;
    a.nodes = {test_track()};
    // Three child tracks for two child nodes: the third finds no partner, just as the node below
    // c1 finds no track.
    a.nodes[0].children = {test_track(), test_track(), test_track()};
    save_anm("pair.anm", a);
    cGroupNode* root = new cGroupNode;
    cGroupNode* c1 = new cGroupNode;
    root->add_child(c1);
    root->add_child(new cGroupNode); // children: [new, c1]
    c1->add_child(new cGroupNode);   // no track for it
    {
        cAnimPlayer p("pair.anm", root);
        ASSERT_NE(p.file, nullptr);
        EXPECT_NE(root->channel, nullptr);
        EXPECT_NE(root->first_child->channel, nullptr);
        EXPECT_NE(c1->channel, nullptr);
        EXPECT_EQ(c1->first_child->channel, nullptr);
        p.play(2, 0, nullptr);
        EXPECT_TRUE(p.is_playing());
        EXPECT_TRUE(p.is_sequence(2));
        EXPECT_FALSE(p.is_sequence(3));
        p.update(0.5f);
        // c1 sits one level down, so update() has to reach the channels of the children and write
        // their nodes.
        EXPECT_VEC_NEAR(xf_translation(xf_get(c1->local)), 0.5f, 0, 0);
        int owner = 0;
        p.set_owner(&owner);
        EXPECT_EQ(c1->channel->owner, &owner);
    }
    EXPECT_EQ(root->channel, nullptr); // the player frees the channels
    delete root;
}

TEST_F(AnimTest, LightTracksDriveDisplayLights) {
    AnmData a;
    a.nodes = {test_track()};
    a.has_lights = true;
    AnmTrackData lit = test_track(), dark = test_track();
    // In the light tree the track's id is the type of light, and the scale of its keys is used as
    // the colour.
    lit.id = LIGHT_POINT;
    for (auto& k : lit.keys) k.scale[0] = 0.5f, k.scale[1] = 0.25f, k.scale[2] = 1;
    a.lights = {lit, dark};
    a.has_root = true;
    a.root = {test_track()};
    save_anm("lights.anm", a);
    cGroupNode root;
    cAnimPlayer p("lights.anm", &root);
    // The track without a light type keeps its slot, with a null pointer, so slots still match
    // tracks one to one.
    ASSERT_EQ(p.light_count, 2u);
    ASSERT_NE(p.lights[0], nullptr);
    EXPECT_EQ(p.lights[1], nullptr);
    EXPECT_EQ(p.lights[0]->get_type(), LIGHT_POINT);
    p.play(2, 0, nullptr);
    auto* l = static_cast<cRecordingLight*>(p.lights[0]);
    // Read before any update(), so play() itself has already applied the first key to the light.
    EXPECT_EQ(l->colour, (Rgb{0.5f, 0.25f, 1}));
    p.update(0.5f);
    EXPECT_NEAR(l->position[0], 0.5f, 1e-5f);
    EXPECT_EQ(l->direction, (Rgb{0, 0, 1}));
    p.add_lights();
    // One of two slots: the null one is passed over.
    EXPECT_EQ(display->lights.size(), 1u);
    p.remove_lights();
    EXPECT_TRUE(display->lights.empty());
    // The root channel is played and advanced on its own.
    EXPECT_FALSE(p.is_sequence(2));
    p.play_root(2, 0, nullptr);
    EXPECT_TRUE(p.is_sequence(2));
    p.advance_root(0.5f);
    EXPECT_FLOAT_EQ(state(*p.root_channel, 2).time_in_key, 0.5f);
}

} // namespace
