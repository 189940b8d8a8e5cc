// Animation channel: playing, advancing, fading and sampling one track's sequences.
#include "engine/render/anim_channel.h"

#include "engine/render/light.h"
#include "engine/render/scene_math.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <new>

namespace {

// Callbacks that keep answering true while starting sequences shorter than the frame are cut
// off after this many rounds in one advance.
constexpr u32 MAX_END_ROUNDS = 4096;

// A key index past the track's array counts as zero seconds, so callers need no range check of
// their own.
f32 key_duration(const AnimTrack* t, u32 k) {
    f32 d = k < t->key_count ? t->keys[k].duration : 0.0f;
    return d > 0 ? d : 0.0f; // negative durations count as 0
}

Quaternion key_rotation(const AnimKey& k) {
    return Quaternion(k.rotation[0], k.rotation[1], k.rotation[2], k.rotation[3]);
}

// Excess time past the end of a looping sequence of this length, wrapped into [0, length).
f32 wrap_excess(f32 excess, f32 length) {
    // The negated test also catches a NaN length. With length 1.0 an excess of 2.5 gives 0.5.
    if (!(length > 0)) return 0;
    f32 e = std::fmod(excess, length);
    return e < 0 ? e + length : e;
}

// The whole seconds of a time, as the end event's value.
i32 whole_seconds(f32 t) {
    // Both limits are tested before the cast because converting a float outside the i32 range is
    // undefined in C++.
    if (!(t > -2147483648.0f)) return t < 0 ? INT32_MIN : 0; // NaN gives 0
    if (t >= 2147483647.0f) return INT32_MAX;
    return static_cast<i32>(t);
}

} // namespace

// Steps one key in the play direction and wraps to first after the last one. First 4 with count 3
// runs 4, 5, 6, 4; first 6 with count -3 runs 6, 5, 4, 6. The sums are done in i64 so that
// stepping below key 0 cannot wrap to a huge index.
u32 anim_next_key(u32 key, const AnimSequence* s) {
    const i64 first = s->first, count = s->count, k = key;
    if (count >= 0) return k + 1 > first + count - 1 ? s->first : key + 1;
    return k - 1 < first + count + 1 ? s->first : key - 1;
}

// The track is borrowed and must stay alive while the channel uses it; the states array is owned.
// states stays null for a track without sequences or after a failed allocation, which play,
// advance, sample and is_playing test for.
cAnimChannel::cAnimChannel(const AnimTrack* t) : track(t) {
    if (track && track->sequence_count) {
        states = new (std::nothrow) AnimSeqState[track->sequence_count];
        i32 b = states ? track->find_sequence(ANIM_SEQ_BASE) : -1;
        if (b >= 0) {
            states[b].key = track->sequences[b].first;
            states[b].blend = 1.0f;
            states[b].time_left = track->sequences[b].length;
        }
    }
}

cAnimChannel::~cAnimChannel() {
    delete[] states;
}

// Callers add time to time_in_key first, then call this to turn it into key steps. With durations
// 0.2 and 0.3, a time of 0.35 in the first key becomes 0.15 in the second. A key of zero duration
// is passed at once.
void cAnimChannel::step_keys(u32 i) {
    const AnimSequence* s = &track->sequences[i];
    AnimSeqState& st = states[i];
    // One more than the keys in a pass, so count -3 gives 4. The count is widened first because
    // the absolute value of the lowest i32 does not fit an i32.
    const u32 span = static_cast<u32>(std::abs(static_cast<i64>(s->count))) + 1;
    u32 steps = 0;
    while (st.time_in_key >= key_duration(track, st.key)) {
        if (++steps > span) {
            // More than a whole pass: take the pass length once. Keys whose durations sum to
            // nothing cannot be stepped through at all.
            f32 cycle = 0;
            u32 k = st.key;
            // span - 1 keys make one pass; the n == 0 test still measures one key when count is 0.
            for (u32 n = 0; n < span - 1 || n == 0; ++n) {
                cycle += key_duration(track, k);
                k = anim_next_key(k, s);
            }
            if (!(cycle > 0)) return;
            st.time_in_key = std::fmod(st.time_in_key, cycle);
            steps = 0;
            // fmod of an infinite time is NaN, which would otherwise stay in the state and reach
            // the sampled pose.
            if (!std::isfinite(st.time_in_key)) {
                st.time_in_key = 0;
                return;
            }
        }
        st.time_in_key -= key_duration(track, st.key);
        st.key = anim_next_key(st.key, s);
    }
}

// The three members are set first, so a callback made from here sees the new state. Stopping
// returns before any weight is touched, so fades already counted in fading go on in advance().
bool cAnimChannel::play(u32 sequence, u32 play_flags, AnimCallback cb) {
    current = sequence;
    flags = play_flags;
    callback = cb;
    if (sequence == ANIM_SEQ_STOP) return false;
    const u32 n = states ? track->sequence_count : 0;
    if (play_flags & ANIM_PLAY_CUT) {
        for (u32 i = 0; i < n; ++i)
            if (track->sequences[i].id != ANIM_SEQ_BASE) {
                // Weight 0 keeps advance() and sample() from treating the sequence as fading. The
                // base is spared because it is layered on the others, not replaced by them.
                states[i].blend = 0;
                states[i].time_left = 0;
            }
        fading = 0;
    } else if (play_flags & ANIM_PLAY_CROSSFADE) {
        // Sequences that still have weight now fade over 0.75 s, whatever time they had left. The
        // new sequence's own time is set again further down.
        for (u32 i = 0; i < n; ++i)
            if (track->sequences[i].id != ANIM_SEQ_BASE) states[i].time_left = ANIM_CROSSFADE_SECONDS;
    } else {
        // Without either flag the outgoing sequence fades over its own remaining time. advance()
        // recounts this number, but until then a non-zero value lets sample() mix the outgoing
        // sequence in.
        fading += 1;
    }
    i32 idx = states ? track->find_sequence(sequence) : -1;
    if (idx < 0) {
        // A missing sequence still reports its start and end, so code waiting for the end is not
        // left hanging.
        if (callback) {
            callback(this, ANIM_EVENT_STARTED, 0);
            callback(this, ANIM_EVENT_END, 0);
        }
        return false;
    }
    const AnimSequence* s = &track->sequences[idx];
    AnimSeqState& st = states[idx];
    st.key = s->first;
    st.time_in_key = 0;
    // sample() sets the real weight. A sequence replaced before it was ever sampled keeps 0 and so
    // leaves no fade behind.
    st.blend = 0;
    st.time_left = s->length;
    const bool one_key = s->count == 1 || s->count == -1;
    if (callback) callback(this, ANIM_EVENT_STARTED, one_key ? 0 : 1);
    // A single key has nothing to run: zero time left makes advance() pass over it, while current
    // still names it so that sample() shows its pose. The end callback may start another sequence,
    // so no state is written after it.
    if (one_key) {
        st.time_left = 0;
        if (callback) callback(this, ANIM_EVENT_END, 0);
        return true;
    }
    // A backward span is named by its lower key, which sample_sequence() pairs with the one above.
    // First 6 with count -3 therefore starts at key 5, the span between 6 and 5.
    if (s->count < 0) st.key = anim_next_key(s->first, s);
    return true;
}

// Fading sequences move first, then the base, then the current one, whose end may start another. A
// stopped channel with no fade returns at once, so its base stands still too.
bool cAnimChannel::advance(f32 dt) {
    if (!states) return false;
    if (current == ANIM_SEQ_STOP && fading == 0) return false;
    const u32 n = track->sequence_count;
    fading = 0;
    for (u32 i = 0; i < n; ++i) {
        const AnimSequence* s = &track->sequences[i];
        AnimSeqState& st = states[i];
        if (s->id == current || s->id == ANIM_SEQ_BASE || !(st.blend > 0)) continue;
        if (st.time_left > dt) {
            // Linear fade that reaches 0 together with the time left, so it must use time_left
            // before dt is taken off. From weight 1 with 0.75 s left, steps of 0.25 s give 0.67,
            // then 0.33.
            st.blend -= dt * st.blend / st.time_left;
            fading += 1;
            st.time_left -= dt;
            st.time_in_key += dt;
            step_keys(i);
        } else {
            st.blend = 0;
            st.time_in_key = 0;
            st.time_left = 0;
            st.key = s->first;
            if (callback) callback(this, ANIM_EVENT_FADED, static_cast<i32>(s->id));
        }
    }
    bool changed = fading != 0;

    i32 b = track->find_sequence(ANIM_SEQ_BASE);
    // The base loops whatever the play flags say; one with no time left, as with a zero length,
    // stands still.
    if (b >= 0 && states[b].time_left != 0) {
        const AnimSequence* s = &track->sequences[b];
        AnimSeqState& st = states[b];
        changed = true;
        if (st.time_left > dt) {
            st.time_left -= dt;
            st.time_in_key += dt;
        } else {
            // Wrapped modulo the length, so a frame longer than the whole sequence neither
            // drives the time left negative nor lands it on 0 for good.
            f32 e = wrap_excess(dt - st.time_left, s->length);
            st.time_in_key = e;
            st.key = s->first;
            st.time_left = s->length - e;
        }
        step_keys(b);
    }

    for (u32 round = 0; round < MAX_END_ROUNDS; ++round) {
        // Looked up afresh each round because the end callback may have changed current.
        i32 c = track->find_sequence(current);
        if (c < 0 || states[c].time_left == 0) return changed;
        const AnimSequence* s = &track->sequences[c];
        AnimSeqState& st = states[c];
        changed = true;
        if (st.time_left > dt) {
            st.time_left -= dt;
            st.time_in_key += dt;
            step_keys(c);
            return changed;
        }
        // The rest of the frame goes to whatever follows: 0.2 s left in a 0.5 s frame passes on
        // 0.3 s.
        dt -= st.time_left;
        if (flags & ANIM_PLAY_ONCE) {
            // Cleared before the callback, which may start this same sequence again; clearing
            // afterwards would wipe out the restart.
            st.key = s->first;
            st.time_in_key = 0;
            st.time_left = 0;
            st.blend = 0;
            // Only a true answer keeps what the callback started: on false, current is overwritten
            // with ANIM_SEQ_STOP even if the callback called play().
            if (callback && callback(this, ANIM_EVENT_END, whole_seconds(dt))) continue;
            current = ANIM_SEQ_STOP;
            return changed;
        }
        f32 e = wrap_excess(dt, s->length);
        st.time_in_key = e;
        st.key = s->first;
        // A sequence without a positive length gets no time left, so the next advance() finds
        // nothing to run. Looping makes no end callback.
        st.time_left = s->length > 0 ? s->length - e : 0;
        step_keys(c);
        return changed;
    }
    return changed;
}

void cAnimChannel::sample_sequence(u32 i, Quaternion* rotation, Vector3* scale, Vector3* position) {
    const AnimSequence* s = &track->sequences[i];
    const AnimSeqState& st = states[i];
    const u32 k = st.key < track->key_count ? st.key : s->first;
    const AnimKey& a = track->keys[k];
    if (std::fabs(st.time_in_key) < 0.00001f) {
        *rotation = key_rotation(a);
        *scale = Vector3(a.scale[0], a.scale[1], a.scale[2]);
        *position = Vector3(a.position[0], a.position[1], a.position[2]);
        return;
    }
    const i64 first = s->first, count = s->count;
    // The other end of the span. Forward, the last key leads back to first. Backward, it is the
    // key above, and first itself pairs with the lowest key: with first 6 and count -3, key 5
    // pairs with 6 and key 6 with 4.
    u32 nk;
    if (count >= 0)
        nk = static_cast<i64>(k) + 1 < first + count ? k + 1 : s->first;
    else
        nk = static_cast<i64>(k) + 1 <= first ? k + 1 : static_cast<u32>(first + count + 1);
    if (nk >= track->key_count) nk = k;
    const AnimKey& b = track->keys[nk];
    f32 d = a.duration;
    f32 t = d > 0 ? st.time_in_key / d : 0.0f;
    // Backward play moves from the upper key b to a, so a quarter of the way through, b still has
    // weight 0.75.
    if (count < 0) t = 1.0f - t;
    Quaternion qa = key_rotation(a), qb = key_rotation(b);
    qa.slerp(rotation, qb, t);
    for (int j = 0; j < 3; ++j) {
        (&scale->x)[j] = a.scale[j] + (b.scale[j] - a.scale[j]) * t;
        (&position->x)[j] = a.position[j] + (b.position[j] - a.position[j]) * t;
    }
}

// Not a read-only call: it stores the current sequence's weight, from which a later fade starts.
// The outputs are set to identity first, so the early returns leave usable values.
void cAnimChannel::sample(Quaternion* rotation, Vector3* scale, Vector3* position) {
    *rotation = Quaternion(0, 0, 0, 1);
    *scale = Vector3(1, 1, 1);
    *position = Vector3(0, 0, 0);
    if (current == ANIM_SEQ_STOP || !states) return;
    f32 w = 0;
    Quaternion r;
    Vector3 sc, p;
    const u32 n = track->sequence_count;
    auto mix_into = [&](f32 t) {
        // From this sequence's values towards the result by t.
        Quaternion out;
        r.slerp(&out, *rotation, t);
        *rotation = out;
        sc.lerp(scale, *scale, t);
        p.lerp(position, *position, t);
    };
    if (fading != 0) {
        for (u32 i = 0; i < n; ++i) {
            const AnimSequence* s = &track->sequences[i];
            f32 b = states[i].blend;
            if (s->id == current || s->id == ANIM_SEQ_BASE || !(b > 0)) continue;
            sample_sequence(i, &r, &sc, &p);
            if (w == 0) {
                *rotation = r;
                *scale = sc;
                *position = p;
                w = b;
            } else {
                // Keeps a weighted average as sequences are added: 0.3 gathered so far and a new
                // 0.1 give the earlier result 0.75 of the mix.
                mix_into(w / (w + b));
                w += b;
            }
        }
    }
    i32 c = track->find_sequence(current);
    if (c >= 0) {
        sample_sequence(c, &r, &sc, &p);
        if (w == 0) {
            *rotation = r;
            *scale = sc;
            *position = p;
            states[c].blend = 1;
        } else {
            // The current sequence takes what the fading ones leave: with 0.4 still fading it gets
            // 0.6. If it is replaced now, it fades from 0.6 without a jump.
            mix_into(w);
            states[c].blend = 1 - w;
        }
    } else if (w == 0) {
        return;
    }
    i32 b = track->find_sequence(ANIM_SEQ_BASE);
    // The base goes on top of higher sequences only; when it is itself the current one, adding it
    // here would apply it twice.
    if (current > ANIM_SEQ_BASE && b >= 0) {
        Quaternion rb;
        Vector3 sb, pb;
        sample_sequence(b, &rb, &sb, &pb);
        if (std::fabs(1.0f - rb.w) >= 0.00001f) {
            Matrix3 mc, mb, m;
            rotation->to_matrix(&mc);
            rb.to_matrix(&mb);
            mat3_multiply(&m, &mb, &mc); // v x m = (v x mc) x mb: the current rotation, then the base
            *rotation = Quaternion(m);
        }
        *scale = Vector3(scale->x * sb.x, scale->y * sb.y, scale->z * sb.z);
        *position = v3_add(*position, pb);
    }
}

void cAnimChannel::apply_to_node(cSceneNode* node) {
    // Returning early leaves the node's transform as it was, so a stopped channel keeps the last
    // pose applied.
    if (current <= ANIM_SEQ_BASE) return;
    Quaternion q;
    Vector3 s, p;
    sample(&q, &s, &p);
    Matrix3 m;
    q.to_matrix(&m);
    Transform t;
    // Relies on Transform beginning with the nine floats of the rotation; the translation is
    // filled in below.
    std::memcpy(static_cast<void*>(&t), static_cast<const void*>(&m), sizeof m);
    XformF f = xf_get(t);
    const f32 sv[3] = {s.x, s.y, s.z};
    // Vectors are rows here, so scaling row i scales the node's own axis i before the rotation.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) f.r[i][j] *= sv[i];
    f.t[0] = p.x;
    f.t[1] = p.y;
    f.t[2] = p.z;
    xf_put(&t, f);
    node->set_local_transform(&t);
}

void cAnimChannel::apply_to_light(cLight* light) {
    if (current <= ANIM_SEQ_BASE || !light) return;
    Quaternion q;
    Vector3 s, p;
    sample(&q, &s, &p);
    Matrix3 m;
    q.to_matrix(&m);
    f32 r[9];
    std::memcpy(r, static_cast<const void*>(&m), sizeof r);
    // The third row of the rotation, which is where it takes the local z axis.
    Vector3 dir(r[6], r[7], r[8]);
    // Light tracks carry the colour in the scale values.
    light->set_color(&s);
    light->set_position(&p);
    light->set_direction(&dir);
}

f32 cAnimChannel::is_playing() {
    // A finished or single-key sequence gives 0 although current still names it; a looping one of
    // positive length stays at 1.
    if (current <= ANIM_SEQ_BASE || !states) return 0.0f;
    i32 c = track->find_sequence(current);
    return c >= 0 && states[c].time_left > 0 ? 1.0f : 0.0f;
}

// The next sequence is played without flags or callback, so it loops and the chain ends there.
// Answering true lets advance() spend the rest of the frame on it.
bool anim_play_next_at_end(cAnimChannel* channel, u32 event, i32 value) {
    (void)value;
    if (event != ANIM_EVENT_END) return false;
    channel->play(channel->current + 1, 0, nullptr);
    return true;
}

// Answers true because play() has already stopped the channel and cleared the callback.
bool anim_stop_at_end(cAnimChannel* channel, u32 event, i32 value) {
    (void)value;
    if (event != ANIM_EVENT_END) return false;
    channel->play(ANIM_SEQ_STOP, 0, nullptr);
    return true;
}
