// The recipe parser: keyword lines, "layer" lines and their indented continuation lines.
#include "tools/soundgen/recipe.h"

#include <cstdlib>
#include <sstream>

namespace {
// Splits a line into words; "quoted text" is one word, '#' starts a comment.
bool split(const std::string& line, std::vector<std::string>* words, std::string* error) {
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            size_t end = line.find('"', i + 1);
            if (end == std::string::npos) {
                *error = "unterminated quote";
                return false;
            }
            // The opening quote stays on the word as a mark: layer_source tells text from a bare
            // word by it, and number refuses it. The closing quote is dropped.
            words->push_back("\"" + line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            // A bare word also ends at '#', so 440#low gives 440 and the rest is a comment.
            size_t end = line.find_first_of(" \t\r#", i);
            if (end == std::string::npos) end = line.size();
            words->push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return true;
}

bool number(const std::string& w, f64* out) {
    // An empty word, as glide cuts from "440..", must be refused here: strtod would stop at its
    // terminator and the test below would take it as 0.
    if (w.empty() || w[0] == '"') return false;
    char* end = nullptr;
    *out = std::strtod(w.c_str(), &end);
    // The whole word has to be used up: 12x stops at the x and is refused, though out already
    // holds 12.
    return end && *end == 0;
}

// "440" or "440..220".
bool glide(const std::string& w, Glide* g) {
    // For 440..220 dots is 3: the first three characters give from, and those from position 5 on
    // give to.
    size_t dots = w.find("..");
    if (dots == std::string::npos) {
        if (!number(w, &g->from)) return false;
        g->to = g->from;
    } else if (!number(w.substr(0, dots), &g->from) || !number(w.substr(dots + 2), &g->to)) {
        return false;
    }
    g->set = true;
    // Both ends must be above 0, as glide_at in synth.cpp divides by from and raises the ratio to
    // a power.
    return g->from > 0 && g->to > 0;
}

// A cursor over one line's words, passed along so that each reader takes up where the last one
// stopped. It refers to the words and the error text without owning them, so both must outlive it.
struct Words {
    const std::vector<std::string>& w;
    size_t i = 0;
    std::string* error;
    bool more() const { return i < w.size(); }
    const std::string& next() { return w[i++]; }
    bool num(f64* out, const char* what) {
        if (!more() || !number(w[i], out)) {
            *error = std::string("expected a number after ") + what;
            return false;
        }
        ++i;
        return true;
    }
    // Goes through num, so a fraction is accepted and cut towards zero: 2.9 becomes 2.
    bool integer(i32* out, const char* what) {
        f64 v;
        if (!num(&v, what)) return false;
        *out = static_cast<i32>(v);
        return true;
    }
    bool glide_of(Glide* g, const char* what) {
        if (!more() || !glide(w[i], g)) {
            *error = std::string("expected a frequency (or from..to) after ") + what;
            return false;
        }
        ++i;
        return true;
    }
};

bool layer_source(Words& in, Layer* l) {
    if (!in.more()) {
        *in.error = "a layer needs a source: tone, noise or say";
        return false;
    }
    std::string kind = in.next();
    if (kind == "tone") {
        l->source = Source::TONE;
        std::string wave = in.more() ? in.next() : "";
        if (wave == "sine")
            l->wave = Wave::SINE;
        else if (wave == "square")
            l->wave = Wave::SQUARE;
        else if (wave == "triangle")
            l->wave = Wave::TRIANGLE;
        else if (wave == "saw")
            l->wave = Wave::SAW;
        else {
            *in.error = "tone needs a wave: sine, square, triangle or saw";
            return false;
        }
        return in.glide_of(&l->freq, "the wave");
    }
    if (kind == "noise") {
        l->source = Source::NOISE;
        std::string colour = in.more() ? in.next() : "";
        if (colour == "white")
            l->noise = Noise::WHITE;
        else if (colour == "brown")
            l->noise = Noise::BROWN;
        else {
            *in.error = "noise needs a colour: white or brown";
            return false;
        }
        return true;
    }
    if (kind == "say") {
        l->source = Source::SAY;
        if (!in.more() || in.w[in.i][0] != '"') {
            *in.error = "say needs a \"quoted text\"";
            return false;
        }
        // Cuts off the quote that split left as a mark.
        l->text = in.next().substr(1);
        return true;
    }
    *in.error = "unknown source '" + kind + "'";
    return false;
}

// Reads one option with its values. The caller must make sure a word is left, and calls again
// until the line is used up.
bool layer_option(Words& in, Layer* l) {
    std::string key = in.next();
    const char* k = key.c_str();
    if (key == "start") return in.num(&l->start, k);
    if (key == "length") return in.num(&l->length, k);
    if (key == "gain") return in.num(&l->gain, k);
    if (key == "pan") return in.num(&l->pan, k);
    if (key == "attack") return in.num(&l->attack, k);
    if (key == "release") return in.num(&l->release, k);
    if (key == "decay") return in.num(&l->decay, k);
    if (key == "lowpass") return in.glide_of(&l->lowpass, k);
    if (key == "highpass") return in.glide_of(&l->highpass, k);
    if (key == "bandpass") return in.glide_of(&l->bandpass, k);
    if (key == "q") return in.num(&l->q, k);
    if (key == "vibrato") return in.num(&l->vibrato_rate, k) && in.num(&l->vibrato_depth, k);
    if (key == "tremolo") return in.num(&l->tremolo_rate, k) && in.num(&l->tremolo_depth, k);
    if (key == "repeat") return in.integer(&l->repeat, k);
    if (key == "every") return in.num(&l->every, k);
    if (key == "jitter") return in.num(&l->jitter, k);
    if (key == "detune") return in.num(&l->detune, k);
    if (key == "spread") return in.num(&l->spread, k);
    if (key == "panspread") return in.num(&l->pan_spread, k);
    if (key == "voice") {
        if (!in.more()) return *in.error = "expected a voice name", false;
        l->voice = in.next();
        return true;
    }
    if (key == "speed") return in.integer(&l->speed, k);
    if (key == "pitch") return in.integer(&l->pitch, k);
    if (key == "partials") {
        // The list is replaced, not added to, and takes numbers up to the first word that is not
        // one: "partials 1 0.5 gain -6" stores 1 and 0.5 and leaves gain for the next call.
        l->partials.clear();
        f64 v;
        while (in.more() && number(in.w[in.i], &v)) {
            l->partials.push_back(v);
            ++in.i;
        }
        if (l->partials.empty()) return *in.error = "expected amplitudes after partials", false;
        return true;
    }
    *in.error = "unknown layer option '" + key + "'";
    return false;
}

// Run once the whole text is read, since continuation lines may still change a layer after its
// first line.
bool check_layer(const Layer& l, std::string* error) {
    if (l.repeat < 1 || l.repeat > 1000) return *error = "repeat must be 1 to 1000", false;
    if (l.q <= 0) return *error = "q must be above 0", false;
    if (l.start < 0 || l.attack < 0 || l.release < 0 || l.decay < 0 || l.every < 0)
        return *error = "times must not be negative", false;
    if (l.pan < -1 || l.pan > 1) return *error = "pan must be -1 to 1", false;
    // Catches say "", which layer_source accepts because the quote mark is there.
    if (l.source == Source::SAY && l.text.empty()) return *error = "say needs some text", false;
    return true;
}
} // namespace

// The recipe is filled in as lines are read and is not cleared first, so pass a fresh one; after a
// failure it may be half filled.
bool parse_recipe(const std::string& text, Recipe* recipe, std::string* error) {
    std::istringstream lines(text);
    std::string line;
    int number_of_line = 0;
    Layer* current = nullptr;
    std::string why;
    auto fail = [&](const std::string& reason) {
        if (error) *error = "line " + std::to_string(number_of_line) + ": " + reason;
        return false;
    };
    while (std::getline(lines, line)) {
        ++number_of_line;
        std::vector<std::string> words;
        if (!split(line, &words, &why)) return fail(why);
        // Blank and comment lines are skipped before the indent is looked at, so they do not end a
        // layer.
        if (words.empty()) continue;
        Words in{words, 0, &why};
        bool indented = line[0] == ' ' || line[0] == '\t';
        if (indented) {
            if (!current) return fail("an indented line continues a layer, but no layer came before");
            while (in.more())
                if (!layer_option(in, current)) return fail(why);
            continue;
        }
        std::string key = in.next();
        bool ok = true;
        if (key == "layer") {
            recipe->layers.emplace_back();
            // Points into the vector, which may move its layers when it grows; the pointer is set
            // anew after each emplace_back, so it does not go stale.
            current = &recipe->layers.back();
            current->line = number_of_line;
            ok = layer_source(in, current);
            while (ok && in.more()) ok = layer_option(in, current);
            if (!ok) return fail(why);
            continue;
        }
        // A keyword line ends the layer: an indented line after "length 2" is refused.
        current = nullptr;
        if (key == "length")
            ok = in.num(&recipe->length, "length");
        else if (key == "peak")
            ok = in.num(&recipe->peak, "peak");
        else if (key == "seed") {
            f64 s;
            ok = in.num(&s, "seed");
            recipe->seed = static_cast<u32>(s);
        } else if (key == "fade")
            ok = in.num(&recipe->fade_in, "fade") && in.num(&recipe->fade_out, "fade");
        else if (key == "loop")
            ok = in.num(&recipe->loop, "loop");
        else if (key == "echo")
            ok = in.num(&recipe->echo_delay, "echo") && in.num(&recipe->echo_feedback, "echo") &&
                 in.num(&recipe->echo_mix, "echo");
        else
            return fail("unknown keyword '" + key + "'");
        if (!ok) return fail(why);
        // Keywords take a fixed count of values, so "length 2 3" fails on the 3. Layer lines need
        // no such check, as their loop uses up the words.
        if (in.more()) return fail("unexpected '" + in.next() + "'");
    }
    for (const Layer& l : recipe->layers) {
        if (!check_layer(l, &why)) {
            // Puts the layer's own line in the message; the counter otherwise stands at the last
            // line of the text.
            number_of_line = l.line;
            return fail(why);
        }
    }
    if (recipe->layers.empty()) return fail("a recipe needs at least one layer");
    // render_recipe scales the loudest sample to this level, and 0 dB is already the full 32767.
    if (recipe->peak > 0) return fail("peak must be at or below 0 dBFS");
    if (recipe->loop < 0 || recipe->fade_in < 0 || recipe->fade_out < 0)
        return fail("times must not be negative");
    return true;
}
