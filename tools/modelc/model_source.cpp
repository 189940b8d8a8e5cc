// Parser of the model sources: one statement a line, words separated by blanks, '#' comments.
#include "tools/modelc/model_source.h"

#include <cstdlib>
#include <sstream>

namespace {

// Reads a model source line by line into a ModelSource. parse_model_source cuts each line at its
// '#', splits the rest into the words of a Line and hands it to statement, which takes the fixed
// words first and leaves keyword options to options. Line is the cursor they share: its readers
// consume words from the front, and the first reason for a failure stays in err until the parser
// puts the line number before it. Names are looked up among what earlier lines added, so a node,
// material or light has to stand above the statements that use it.
struct Line {
    std::vector<std::string> w;
    size_t i = 0;
    std::string err;
    bool more() const { return i < w.size(); }
    bool word(std::string* out) {
        if (!more()) return fail("a word is missing");
        *out = w[i++];
        return true;
    }
    // strtof has to reach the end of the word, so "1.5m" is refused rather than read as 1.5. On
    // failure neither i nor *out changes.
    bool number(f32* out) {
        if (!more()) return fail("a number is missing");
        char* end = nullptr;
        f32 v = std::strtof(w[i].c_str(), &end);
        if (!end || *end) return fail("'" + w[i] + "' is not a number");
        *out = v;
        ++i;
        return true;
    }
    bool numbers(f32* out, int n) {
        for (int k = 0; k < n; ++k)
            if (!number(&out[k])) return false;
        return true;
    }
    // Returns false so that callers can fail in a single return statement. The first reason is
    // kept, because a later one would hide where the trouble began.
    bool fail(const std::string& e) {
        if (err.empty()) err = e;
        return false;
    }
};

// The keyword options that may follow the fixed words of a statement.
bool options(Line& l, f32* at, f32* turn, f32* colour, f32* direction, f32* alpha, bool* dummy, bool* unlit,
             std::string* parent, std::string* texture) {
    // A null pointer means that the statement does not take that option: the keyword then falls
    // through to the last branch, as "alpha" does on a node. Options may come in any order, a
    // repeated one overwrites the earlier value, and one left out keeps what the caller had put
    // there.
    while (l.more()) {
        std::string k = l.w[l.i++];
        bool ok = true;
        if (k == "at" && at)
            ok = l.numbers(at, 3);
        else if (k == "turn" && turn)
            ok = l.numbers(turn, 3);
        else if (k == "colour" && colour)
            ok = l.numbers(colour, 3);
        else if (k == "direction" && direction)
            ok = l.numbers(direction, 3);
        else if (k == "alpha" && alpha)
            ok = l.number(alpha);
        else if (k == "dummy" && dummy)
            *dummy = true;
        else if (k == "unlit" && unlit)
            *unlit = true;
        else if (k == "parent" && parent)
            ok = l.word(parent);
        else if (k == "texture" && texture)
            ok = l.word(texture);
        else
            return l.fail("unknown option '" + k + "'");
        if (!ok) return false;
    }
    return true;
}

// The pointer goes into the nodes vector and is good only until the next push_back, so it is not
// to be kept beyond one statement.
SrcNode* find_node(ModelSource* m, const std::string& name) {
    for (SrcNode& n : m->nodes)
        if (n.name == name) return &n;
    return nullptr;
}

bool has_material(const ModelSource* m, const std::string& name) {
    for (const SrcMaterial& x : m->materials)
        if (x.name == name) return true;
    return false;
}

bool statement(Line& l, ModelSource* m) {
    std::string cmd;
    // The result can be ignored: parse_model_source skips lines without words, so the first word
    // is there.
    l.word(&cmd);
    if (cmd == "material") {
        SrcMaterial x;
        bool unlit = false;
        if (!l.word(&x.name)) return false;
        if (!options(l, nullptr, nullptr, x.colour, nullptr, &x.alpha, nullptr, &unlit, nullptr, &x.texture))
            return false;
        // "-" gives the same empty texture as leaving the option out.
        if (x.texture == "-") x.texture.clear();
        if (unlit) x.flags |= 0x01;
        m->materials.push_back(x);
        return true;
    }
    if (cmd == "node") {
        SrcNode n;
        if (!l.word(&n.name)) return false;
        if (find_node(m, n.name)) return l.fail("node '" + n.name + "' given twice");
        if (!options(l, n.at, n.turn, nullptr, nullptr, nullptr, &n.dummy, nullptr, &n.parent, nullptr))
            return false;
        // The new node is not in the list yet, so it cannot name itself as parent. Parents
        // therefore have lower indices than their children, and the hierarchy cannot form a loop.
        if (!n.parent.empty() && !find_node(m, n.parent)) return l.fail("no node '" + n.parent + "' before");
        m->nodes.push_back(n);
        return true;
    }
    if (cmd == "box" || cmd == "cylinder" || cmd == "extrude") {
        std::string node;
        SrcShape s;
        if (!l.word(&node) || !l.word(&s.material)) return false;
        SrcNode* n = find_node(m, node);
        if (!n) return l.fail("no node '" + node + "'");
        if (n->dummy) return l.fail("node '" + node + "' is a dummy");
        if (!has_material(m, s.material)) return l.fail("no material '" + s.material + "'");
        if (cmd == "box") {
            s.kind = SrcShape::BOX;
            if (!l.numbers(s.size, 3)) return false;
        } else if (cmd == "cylinder") {
            s.kind = SrcShape::CYLINDER;
            if (!l.numbers(s.size, 3)) return false;
            // The three numbers are radius, height and segments: "cylinder hull steel 0.5 2 12"
            // makes 12 segments of radius 0.5 and height 2.
            if (s.size[2] < 3 || s.size[2] > 256) return l.fail("a cylinder has 3 to 256 segments");
        } else {
            s.kind = SrcShape::EXTRUDE;
            if (!l.number(&s.size[0])) return false;
            // The outline carries no count, so numbers are read up to "at", the one option an
            // extrude takes, or the end of the line. "extrude hull steel 0.2 0 0 1 0 0 1" has
            // depth 0.2 and six outline numbers, the triangle (0,0), (1,0), (0,1).
            while (l.more() && l.w[l.i] != "at") {
                f32 v;
                if (!l.number(&v)) return false;
                s.outline.push_back(v);
            }
            if (s.outline.size() < 6 || s.outline.size() % 2)
                return l.fail("an outline needs 3 or more x y pairs");
        }
        if (!options(l, s.at, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr))
            return false;
        n->shapes.push_back(s);
        return true;
    }
    if (cmd == "skin") {
        std::string node;
        if (!l.word(&node)) return false;
        SrcNode* n = find_node(m, node);
        if (!n || n->dummy) return l.fail("no mesh node '" + node + "'");
        // The binding is written straight into the node, so a second skin line for it replaces the
        // first. The bones only have to exist and may be dummies, unlike the skinned node.
        if (!l.word(&n->skin.bone0) || !l.word(&n->skin.bone1) || !l.number(&n->skin.y0) ||
            !l.number(&n->skin.y1))
            return false;
        if (!find_node(m, n->skin.bone0) || !find_node(m, n->skin.bone1)) return l.fail("no such bone");
        n->skinned = true;
        // No options follow a skin, so words left over have to be refused here.
        return l.more() ? l.fail("extra words") : true;
    }
    if (cmd == "key") {
        SrcKey k;
        f32 seq;
        if (!l.word(&k.node) || !l.number(&seq) || !l.number(&k.duration)) return false;
        const SrcNode* n = find_node(m, k.node);
        if (!n) return l.fail("no node '" + k.node + "'");
        // A key without a position or a turn keeps the node's own.
        for (int i = 0; i < 3; ++i) k.at[i] = n->at[i], k.turn[i] = n->turn[i];
        k.sequence = static_cast<u32>(seq);
        if (!options(l, k.at, k.turn, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr))
            return false;
        m->keys.push_back(k);
        return true;
    }
    if (cmd == "light") {
        std::string type;
        if (!l.word(&type)) return false;
        SrcLight x;
        if (type == "directional")
            x.type = 0;
        else if (type == "point")
            x.type = 1;
        else
            return l.fail("a light is directional or point");
        m->lights.push_back(x);
        return true;
    }
    if (cmd == "lightkey") {
        SrcKey k;
        f32 idx, seq;
        if (!l.number(&idx) || !l.number(&seq) || !l.number(&k.duration)) return false;
        // Light keys share the keys list with node keys; this node name tells them apart, and
        // light says which light is meant.
        k.node = "light";
        k.light = static_cast<u32>(idx);
        k.sequence = static_cast<u32>(seq);
        // Lights are counted from 0 in source order: with two declared above, 0 and 1 pass and 2
        // fails.
        if (k.light >= m->lights.size()) return l.fail("no such light");
        if (!options(l, k.at, nullptr, k.colour, k.direction, nullptr, nullptr, nullptr, nullptr, nullptr))
            return false;
        m->keys.push_back(k);
        return true;
    }
    if (cmd == "output") {
        std::string path;
        if (!l.word(&path)) return false;
        const size_t slash = path.rfind('/');
        // The last slash has to have a folder before it and a stem after it: "models/door" passes,
        // while "door", "/door" and "models/" fail. ".." is refused wherever it occurs, even
        // within a name.
        if (slash == std::string::npos || slash == 0 || slash + 1 == path.size() ||
            path.find("..") != std::string::npos || path[0] == '/')
            return l.fail("an output is a relative DIR/STEM");
        m->output = path;
        return true;
    }
    if (cmd == "descriptor") {
        SrcDescriptor d;
        if (!l.word(&d.path)) return false;
        if (!options(l, d.at, d.turn, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr))
            return false;
        m->descriptors.push_back(d);
        return true;
    }
    return l.fail("unknown statement '" + cmd + "'");
}

} // namespace

// Adds to out without clearing it, which lets main set the model's name beforehand. After a
// failure out still holds what the lines before the bad one added.
bool parse_model_source(const std::string& text, ModelSource* out, std::string* error) {
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        size_t hash = raw.find('#');
        if (hash != std::string::npos) raw.resize(hash);
        Line l;
        std::istringstream words(raw);
        // Splitting at white space also drops the '\r' of CRLF line ends, which reach this point
        // because modelc opens its sources in binary mode.
        for (std::string w; words >> w;) l.w.push_back(w);
        if (l.w.empty()) continue;
        if (!statement(l, out)) {
            if (error) *error = "line " + std::to_string(number) + ": " + l.err;
            return false;
        }
    }
    if (out->nodes.empty()) {
        if (error) *error = "the model has no node";
        return false;
    }
    return true;
}
