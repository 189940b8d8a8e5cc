// The synthesiser: each layer copy is rendered mono (source, envelope, filters) and panned into
// a stereo mix, which is then echoed, looped, faded and scaled to the recipe's peak.
#include "tools/soundgen/synth.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr f64 PI = 3.14159265358979323846;

// A small generator of our own, so a recipe renders the same on every system.
struct Random {
    u32 state;
    // A state of 0 would stay 0 for good, since shifts and xors of 0 give 0, so a seed of 0 is
    // swapped for another value.
    explicit Random(u32 seed) : state(seed ? seed : 0x9e3779b9u) {}
    u32 next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    f64 unit() { return (next() >> 8) / 16777216.0; } // [0, 1)
    f64 signed_unit() { return 2.0 * unit() - 1.0; }  // [-1, 1)
};

f64 glide_at(const Glide& g, f64 x) { // x from 0 to 1
    // Equal ratios over equal times: 440..220 gives about 311 halfway, not 330. A from of 0 would
    // divide by zero; the parser refuses it.
    return g.from * std::pow(g.to / g.from, x);
}

// A biquad filter (the usual audio cookbook forms) whose corner may move while it runs.
struct Biquad {
    enum Kind { LOW, HIGH, BAND } kind;
    f64 b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    f64 x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    // Replaces the coefficients but leaves the past samples x1 to y2 alone, so the corner can move
    // in mid-sound without a restart.
    void set(f64 freq, f64 q) {
        // The top is 9922.5 Hz, short of half the sample rate (11025 Hz), where sin(w) and with it
        // alpha would fall to 0.
        freq = std::clamp(freq, 10.0, 0.45 * SOUND_RATE);
        f64 w = 2 * PI * freq / SOUND_RATE, cw = std::cos(w), alpha = std::sin(w) / (2 * q);
        f64 a0 = 1 + alpha;
        switch (kind) {
            case LOW:
                b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
                break;
            case HIGH:
                b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
                break;
            case BAND:
                b0 = alpha, b1 = 0, b2 = -alpha;
                break;
        }
        b0 /= a0, b1 /= a0, b2 /= a0;
        a1 = -2 * cw / a0;
        a2 = (1 - alpha) / a0;
    }
    f64 run(f64 x) {
        f64 y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

f64 wave_at(const Layer& l, f64 phase) { // phase in cycles
    f64 p = phase - std::floor(phase);
    if (!l.partials.empty()) return 0; // summed by the caller
    switch (l.wave) {
        case Wave::SINE:
            return std::sin(2 * PI * p);
        case Wave::SQUARE:
            return p < 0.5 ? 1.0 : -1.0;
        case Wave::TRIANGLE:
            return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
        case Wave::SAW:
            return 2 * p - 1;
    }
    return 0;
}

// One copy of a layer, mono, with its pitch ratio.
std::vector<f64> render_copy(const Layer& l, f64 length, f64 ratio, const std::vector<f32>& speech,
                             Random& rng) {
    size_t n = static_cast<size_t>(std::lround(length * SOUND_RATE));
    std::vector<f64> s(n, 0.0);
    f64 phase = 0, brown = 0;
    // Every copy ends with a fall of at least 4 ms, so that no layer stops with a click.
    f64 release = std::max(l.release, std::min(0.004, length / 2));
    for (size_t i = 0; i < n; ++i) {
        f64 t = static_cast<f64>(i) / SOUND_RATE;
        // Runs from exactly 0 to exactly 1, so a glide reaches its end value on the last sample; a
        // single sample would divide by 0.
        f64 x = n > 1 ? static_cast<f64>(i) / (n - 1) : 0;
        f64 v = 0;
        switch (l.source) {
            case Source::TONE: {
                f64 f = glide_at(l.freq, x) * ratio;
                if (l.vibrato_depth != 0)
                    f *= std::pow(2.0, l.vibrato_depth * std::sin(2 * PI * l.vibrato_rate * t) / 12);
                if (l.partials.empty()) {
                    v = wave_at(l, phase);
                } else {
                    for (size_t k = 0; k < l.partials.size(); ++k) {
                        // Harmonics above half the sample rate would fold back as false tones.
                        // They rise with k, so the first one too high ends the sum: at 3000 Hz the
                        // third (9000) is kept and the fourth (12000) is dropped.
                        if (f * (k + 1) >= 0.45 * SOUND_RATE) break;
                        v += l.partials[k] * std::sin(2 * PI * phase * (k + 1));
                    }
                }
                // Summed step by step rather than taken as f * t, so the wave stays unbroken while
                // f glides or wavers.
                phase += f / SOUND_RATE;
                break;
            }
            case Source::NOISE: {
                f64 w = rng.signed_unit();
                if (l.noise == Noise::WHITE) {
                    v = w;
                } else {
                    brown = (brown + 0.02 * w) / 1.02; // leaky integration: a 6 dB/octave fall
                    v = brown * 3.5;
                }
                break;
            }
            case Source::SAY: {
                // A ratio of 2 reads every second sample: an octave up in half the time. Past the
                // end of the speech v stays 0, so a longer layer ends in silence.
                f64 at = i * ratio;
                size_t k = static_cast<size_t>(at);
                if (k + 1 < speech.size()) {
                    f64 frac = at - k;
                    v = speech[k] * (1 - frac) + speech[k + 1] * frac;
                } else if (k < speech.size()) {
                    v = speech[k];
                }
                break;
            }
        }
        // Envelope.
        f64 env = 1;
        if (l.attack > 0 && t < l.attack) env *= t / l.attack;
        if (l.decay > 0 && t > l.attack) env *= std::exp(-(t - l.attack) / l.decay);
        // Multiplied onto attack and decay, so they may overlap. With a release longer than the
        // copy the fall is already under way at the start: 2 s on a 1 s copy begins at half level.
        if (t > length - release) env *= std::max(0.0, (length - t) / release);
        if (l.tremolo_depth != 0)
            env *= 1 - l.tremolo_depth * (0.5 - 0.5 * std::cos(2 * PI * l.tremolo_rate * t));
        s[i] = v * env;
    }
    // Filters, their corners moved with the copy's pitch and recomputed every 32 samples.
    struct Stage {
        const Glide* g;
        Biquad f;
    };
    std::vector<Stage> stages;
    if (l.highpass.set) stages.push_back({&l.highpass, Biquad{Biquad::HIGH}});
    if (l.lowpass.set) stages.push_back({&l.lowpass, Biquad{Biquad::LOW}});
    if (l.bandpass.set) stages.push_back({&l.bandpass, Biquad{Biquad::BAND}});
    for (Stage& st : stages) {
        for (size_t i = 0; i < n; ++i) {
            // i = 0 counts too, so the coefficients are set before the first sample runs.
            if (i % 32 == 0)
                st.f.set(glide_at(*st.g, n > 1 ? static_cast<f64>(i) / (n - 1) : 0) * ratio, l.q);
            s[i] = st.f.run(s[i]);
        }
    }
    return s;
}
} // namespace

bool render_recipe(const Recipe& r, std::vector<i16>* out, std::string* error, SpeakFn speak) {
    std::vector<f64> left, right;
    // One generator serves the layers in order, so a change to one layer's copies or noise length
    // shifts the random values of the layers after it.
    Random rng(r.seed);
    for (const Layer& l : r.layers) {
        std::vector<f32> speech;
        if (l.source == Source::SAY) {
            if (!speak(l, &speech, error)) return false;
            if (speech.empty())
                return *error = "line " + std::to_string(l.line) + ": no speech came out", false;
        }
        for (i32 k = 0; k < l.repeat; ++k) {
            // The four draws are made for each copy even with their options at 0, so turning on
            // jitter leaves the draws for pitch, gain and pan as they were. A start pushed before
            // 0 is held there, as it becomes an unsigned index.
            f64 start = std::max(0.0, l.start + k * l.every + l.jitter * rng.signed_unit());
            f64 ratio = std::pow(2.0, l.detune * rng.signed_unit() / 12);
            f64 gain = std::pow(10.0, (l.gain - l.spread * rng.unit()) / 20);
            f64 pan = std::clamp(l.pan + l.pan_spread * rng.signed_unit(), -1.0, 1.0);
            f64 length = l.length;
            if (length < 0) {
                if (l.source == Source::SAY) {
                    // Matches the reading speed in render_copy, so the speech just fits.
                    length = speech.size() / ratio / SOUND_RATE;
                } else if (r.length >= 0) {
                    length = r.length - start;
                } else {
                    *error = "line " + std::to_string(l.line) +
                             ": a layer without a length needs the sound's length";
                    return false;
                }
            }
            // A copy that starts at or past the sound's set end has no length left and is skipped.
            if (length <= 0) continue;
            std::vector<f64> s = render_copy(l, length, ratio, speech, rng);
            size_t at = static_cast<size_t>(std::lround(start * SOUND_RATE));
            if (left.size() < at + s.size()) {
                left.resize(at + s.size(), 0.0);
                right.resize(at + s.size(), 0.0);
            }
            // Only the far side is turned down: a pan of 0.5 gives half gain on the left and full
            // gain on the right.
            f64 gl = gain * (pan > 0 ? 1 - pan : 1), gr = gain * (pan < 0 ? 1 + pan : 1);
            for (size_t i = 0; i < s.size(); ++i) {
                left[at + i] += s[i] * gl;
                right[at + i] += s[i] * gr;
            }
        }
    }
    size_t n = r.length >= 0 ? static_cast<size_t>(std::lround(r.length * SOUND_RATE)) : left.size();
    left.resize(n, 0.0);
    right.resize(n, 0.0);
    if (n == 0) return *error = "the sound is empty", false;

    if (r.echo_delay > 0) {
        size_t d = static_cast<size_t>(std::lround(r.echo_delay * SOUND_RATE));
        f64 fb = std::pow(10.0, r.echo_feedback / 20), mix = std::pow(10.0, r.echo_mix / 20);
        for (std::vector<f64>* ch : {&left, &right}) {
            std::vector<f64> wet(n, 0.0);
            // Runs forwards, as wet[i - d] must be finished first, and the mix is added only
            // afterwards so that it does not feed back. With the default levels the first echo
            // comes at about 0.355 of the sound and the second at about 0.089.
            for (size_t i = d; i < n; ++i) wet[i] = (*ch)[i - d] + fb * wet[i - d];
            for (size_t i = 0; i < n; ++i) (*ch)[i] += mix * wet[i];
        }
    }
    if (r.loop > 0) {
        // The last `loop` seconds are faded into the first ones: the end then runs on into the
        // start without a step.
        size_t x = static_cast<size_t>(std::lround(r.loop * SOUND_RATE));
        if (x * 2 >= n) return *error = "the loop crossfade must be under half the sound's length", false;
        size_t keep = n - x;
        for (std::vector<f64>* ch : {&left, &right}) {
            std::vector<f64>& c = *ch;
            for (size_t i = 0; i < x; ++i) {
                f64 a = static_cast<f64>(i) / x;
                // At i = 0 this is c[keep], the sample that followed the new last one, so the jump
                // back carries the wave on. A 2 s sound with a loop of 0.5 comes out 1.5 s long.
                c[i] = c[i] * a + c[keep + i] * (1 - a);
            }
            c.resize(keep);
        }
        n = keep;
    }
    size_t fin = static_cast<size_t>(r.fade_in * SOUND_RATE),
           fout = static_cast<size_t>(r.fade_out * SOUND_RATE);
    for (size_t i = 0; i < n; ++i) {
        f64 g = 1;
        if (i < fin) g *= static_cast<f64>(i) / fin;
        // Written as i + fout because n - fout would wrap round for a fade longer than the sound.
        // The last sample gets 0.
        if (i + fout >= n && fout) g *= static_cast<f64>(n - 1 - i) / fout;
        left[i] *= g;
        right[i] *= g;
    }
    f64 loudest = 0;
    for (size_t i = 0; i < n; ++i) loudest = std::max({loudest, std::fabs(left[i]), std::fabs(right[i])});
    if (loudest <= 0) return *error = "the sound is silent", false;
    // One scale for both channels keeps the panning. A peak of -6 puts the loudest sample at about
    // 16422.
    f64 scale = std::pow(10.0, r.peak / 20) * 32767 / loudest;
    out->resize(n * 2);
    for (size_t i = 0; i < n; ++i) {
        (*out)[2 * i] = static_cast<i16>(std::clamp(std::lround(left[i] * scale), -32768L, 32767L));
        (*out)[2 * i + 1] = static_cast<i16>(std::clamp(std::lround(right[i] * scale), -32768L, 32767L));
    }
    return true;
}
