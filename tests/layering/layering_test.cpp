// The libraries' layering, read from the sources: every #include of a library's files against
// what that library may include, and the few methods of a lower class that a higher library
// defines. The test program links the whole of engine_render without the GL loader, so the
// libraries above it can too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The GL library's files inside engine/render: the GL layer, the GL display and its device
// objects, and the display modes that create it.
bool is_gl_file(const std::string& path) {
    if (path.starts_with("engine/render/gl/")) return true;
    if (!path.starts_with("engine/render/")) return false;
    std::string name = path.substr(std::string("engine/render/").size());
    return name.starts_with("d3d_") || name.starts_with("display_mode.");
}

// Libraries, lowest first.
enum Library { PLATFORM, RENDER, GL, GUI, WORLD, SIM, SCREENS, NONE };

Library library_of(const std::string& path) {
    if (path.starts_with("engine/platform/")) return PLATFORM;
    if (path.starts_with("engine/render/")) return is_gl_file(path) ? GL : RENDER;
    if (path.starts_with("gui/")) return GUI;
    if (path.starts_with("world/")) return WORLD;
    if (path.starts_with("sim/")) return SIM;
    if (path.starts_with("screens/")) return SCREENS;
    return NONE;
}

// What each library may include of the project's folders: those below it, less the host and
// GL layers for the world and the simulation, which run without a window.
bool may_include(Library from, const std::string& header) {
    Library to = library_of(header);
    if (to == NONE) return !header.starts_with("tools/") && !header.starts_with("tests/");
    bool host = header.starts_with("engine/platform/host/");
    switch (from) {
        case PLATFORM:
            return to == PLATFORM;
        case RENDER:
            return to == PLATFORM || to == RENDER;
        case GL:
            return to == PLATFORM || to == RENDER || to == GL;
        case GUI:
            return to == PLATFORM || to == RENDER || to == GUI;
        case WORLD:
            return !host && (to == PLATFORM || to == RENDER || to == WORLD);
        case SIM:
            return !host && (to == PLATFORM || to == RENDER || to == WORLD || to == SIM);
        case SCREENS:
        case NONE:
            return true;
    }
    return false;
}

// System headers of the window, the GL loader and the X server, and where each may appear.
bool may_include_system(const std::string& path, const std::string& header) {
    if (header.starts_with("X11/")) return path == "engine/platform/host/lock_state.cpp";
    if (header.starts_with("epoxy/") || header.starts_with("GL/"))
        return path.starts_with("engine/render/gl/");
    if (header.starts_with("SDL")) {
        return path.starts_with("engine/platform/host/") || path.starts_with("engine/render/gl/") ||
               path.starts_with("screens/");
    }
    return true;
}

// Methods of lower classes that a higher library defines because they belong there: the clip
// stack and the bevel of the display are the toolkit's, and so is the tooltip; the game state's
// day, month end, loans, campaigns and events are the simulation's.
const std::set<std::string> DEFINED_ABOVE = {
    "gui/clip.cpp cDisplay::push_clip",
    "gui/clip.cpp cDisplay::pop_clip",
    "gui/clip.cpp cDisplay::draw_frame",
    "gui/tooltip.cpp cApplication::show_tooltip",
    // The game state's calendar, money and list work on the simulation's records is the simulation's.
    "sim/mall_calendar.cpp cMall::months_since_start",
    "sim/mall_calendar.cpp cMall::weekly_costs",
    "sim/mall_calendar.cpp cMall::clear_year_events",
    "sim/mall_calendar.cpp cMall::new_year",
    "sim/mall_calendar.cpp cMall::new_day",
    "sim/mall_loans.cpp cMall::accrue_loan_interest",
    "sim/mall_marketing.cpp cMall::campaign_running",
    "sim/mall_marketing.cpp cMall::campaign_multiplier",
    "sim/mall_marketing.cpp cMall::end_due_campaigns",
    "sim/mall_marketing.cpp cMall::event_running",
    "sim/mall_marketing.cpp cMall::end_due_events",
    "sim/mall_marketing.cpp cMall::start_due_events",
    "sim/mall_month_end.cpp cMall::end_month",
    "sim/mall_records.cpp cMall::find_statement",
    "sim/mall_records.cpp cMall::add_statement",
    "sim/mall_records.cpp cMall::find_event_in_month",
    "sim/mall_records.cpp cMall::add_event",
    "sim/mall_records.cpp cMall::remove_event",
    "sim/mall_records.cpp cMall::add_campaign",
    "sim/mall_records.cpp cMall::remove_campaign",
    "sim/mall_records.cpp cMall::replace_campaigns",
    "sim/mall_records.cpp cMall::replace_events",
    "sim/mall_records.cpp cMall::add_loan",
    "sim/mall_records.cpp cMall::remove_loan",
    "sim/mall_records.cpp cMall::replace_loans",
};

struct SourceFile {
    std::string path; // relative to the source folder, '/'-separated
    std::string text;
};

// Every fault of one file: forbidden includes, and definitions of methods of classes that a
// lower library declares (class_library: the library of each class's header).
std::vector<std::string> faults_of(const SourceFile& f, const std::map<std::string, Library>& class_library) {
    std::vector<std::string> out;
    Library from = library_of(f.path);
    if (from == NONE) return out;
    static const std::regex include_line(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    static const std::regex definition(R"(^[A-Za-z_][\w:<>*& ]*?\b(c[A-Z]\w*)::(~?\w+)\s*\()");
    size_t start = 0;
    int line_no = 0;
    while (start <= f.text.size()) {
        size_t end = f.text.find('\n', start);
        if (end == std::string::npos) end = f.text.size();
        std::string line = f.text.substr(start, end - start);
        ++line_no;
        std::smatch m;
        std::string where = f.path + ":" + std::to_string(line_no) + ": ";
        if (std::regex_search(line, m, include_line)) {
            std::string header = m[2];
            if (m[1] == "\"" && !may_include(from, header)) out.push_back(where + "includes " + header);
            if (m[1] == "<" && !may_include_system(f.path, header))
                out.push_back(where + "includes <" + header + ">");
        } else if (std::regex_search(line, m, definition)) {
            auto it = class_library.find(m[1]);
            if (it != class_library.end() && it->second < from &&
                !DEFINED_ABOVE.contains(f.path + " " + std::string(m[1]) + "::" + std::string(m[2])))
                out.push_back(where + "defines " + std::string(m[1]) + "::" + std::string(m[2]));
        }
        start = end + 1;
    }
    return out;
}

std::vector<SourceFile> project_sources() {
    std::vector<SourceFile> out;
    const char* root = std::getenv("QV_SOURCE_DIR");
    if (!root) return out;
    for (const char* folder : {"engine", "gui", "world", "sim", "screens"}) {
        fs::path dir = fs::path(root) / folder;
        if (!fs::is_directory(dir)) continue;
        for (const auto& e : fs::recursive_directory_iterator(dir)) {
            std::string ext = e.path().extension().string();
            if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".inc")) continue;
            std::ifstream in(e.path(), std::ios::binary);
            out.push_back({fs::relative(e.path(), root).generic_string(),
                           std::string(std::istreambuf_iterator<char>(in), {})});
        }
    }
    std::sort(out.begin(), out.end(),
              [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
    return out;
}

// The library of every class a header defines (class cName followed by a base list or a body).
std::map<std::string, Library> class_libraries(const std::vector<SourceFile>& files) {
    std::map<std::string, Library> out;
    static const std::regex class_head(R"(^(?:class|struct)\s+(c[A-Z]\w*)\s*(?:final\s*)?[:{])");
    for (const SourceFile& f : files) {
        if (!f.path.ends_with(".h")) continue;
        std::smatch m;
        size_t start = 0;
        while (start < f.text.size()) {
            size_t end = f.text.find('\n', start);
            if (end == std::string::npos) end = f.text.size();
            std::string line = f.text.substr(start, end - start);
            if (std::regex_search(line, m, class_head)) out.emplace(m[1], library_of(f.path));
            start = end + 1;
        }
    }
    return out;
}

} // namespace

TEST(Layering, EveryIncludeAndDefinitionKeepsToItsLibrary) {
    std::vector<SourceFile> files = project_sources();
    ASSERT_GT(files.size(), 100u) << "QV_SOURCE_DIR must name the source folder";
    std::map<std::string, Library> classes = class_libraries(files);
    ASSERT_EQ(classes["cDisplay"], RENDER);
    ASSERT_EQ(classes["cApplication"], PLATFORM);
    std::vector<std::string> faults;
    for (const SourceFile& f : files)
        for (std::string& fault : faults_of(f, classes)) faults.push_back(std::move(fault));
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << all;
}

TEST(Layering, ForbiddenIncludesAndDefinitionsAreFound) {
    const std::map<std::string, Library> classes = {
        {"cDisplay", RENDER}, {"cApplication", PLATFORM}, {"cWindow", GUI}, {"cD3DDisplay", GL}};
    struct Case {
        const char* path;
        const char* text;
        bool fault;
    } cases[] = {
        {"world/mall.cpp", "#include \"gui/window.h\"", true},
        {"world/mall.cpp", "#include \"engine/platform/host/clock.h\"", true},
        {"world/mall.cpp", "#include \"engine/render/gl/gl_device.h\"", true},
        {"world/mall.cpp", "#include \"engine/render/d3d_display.h\"", true},
        {"world/mall.cpp", "#include \"sim/sims.h\"", true},
        {"world/mall.cpp", "#include <SDL.h>", true},
        {"world/mall.cpp", "#include \"engine/render/scene_node.h\"\n#include <vector>", false},
        {"sim/sims.cpp", "#include \"world/mall.h\"", false},
        {"sim/sims.cpp", "  #  include \"screens/game_main.h\"", true},
        {"gui/window.cpp", "#include \"engine/render/gl/gl_texture.h\"", true},
        {"gui/window.cpp", "#include \"engine/platform/host/clock.h\"", false},
        {"engine/render/mesh.cpp", "#include \"gui/font.h\"", true},
        {"engine/render/mesh.cpp", "#include \"engine/render/gl/gl_device.h\"", true},
        {"engine/render/d3d_display.cpp", "#include \"engine/render/gl/gl_device.h\"", false},
        {"engine/platform/log.cpp", "#include \"engine/render/display.h\"", true},
        {"engine/platform/host/events.cpp", "#include <X11/Xlib.h>", true},
        {"gui/clip.cpp", "void cDisplay::push_clip(const Rect* r) {", false},
        {"gui/clip.cpp", "void cDisplay::fill_rect(const Rect* r) {", true},
        {"gui/tooltip.cpp", "void cApplication::show_tooltip(const char* text, cFont* font) {", false},
        {"world/mall.cpp", "bool cApplication::pump_world() {", true},
        {"world/mall.cpp", "cWindow* cMall::window() {", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(!faults_of({c.path, c.text}, classes).empty(), c.fault) << c.path << ": " << c.text;
    }
}

// Linked with the whole of engine_render and no GL library: a GL call there would not link,
// and a GL loader among its dependencies would be mapped here.
TEST(Layering, TheRenderLibraryNeedsNoGlLoader) {
    std::ifstream maps("/proc/self/maps");
    std::string text(std::istreambuf_iterator<char>(maps), {});
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find("libepoxy"), std::string::npos);
    EXPECT_EQ(text.find("libGL"), std::string::npos);
}

// ---- Every mutable global of world, sim and screens is reset by its library ---------------

namespace {

struct Global {
    std::string name;
    std::string where; // path:line
    std::string mark;  // the comment beside or above the declaration
};

// The comment lines directly above line i and the comment of line i itself.
std::string comment_of(const std::vector<std::string>& lines, size_t i) {
    std::string out;
    const size_t at = lines[i].find("//");
    if (at != std::string::npos) out = lines[i].substr(at);
    for (size_t j = i; j-- > 0;) {
        const size_t k = lines[j].find_first_not_of(" \t");
        if (k == std::string::npos || lines[j].compare(k, 2, "//") != 0) break;
        out += " " + lines[j].substr(k);
    }
    return out;
}

// The globals a header declares that a program may change: extern objects that are not constant
// and static data members of classes.
std::vector<Global> mutable_globals(const SourceFile& f) {
    std::vector<Global> out;
    std::vector<std::string> lines;
    for (size_t s = 0; s <= f.text.size();) {
        size_t e = f.text.find('\n', s);
        if (e == std::string::npos) e = f.text.size();
        lines.push_back(f.text.substr(s, e - s));
        s = e + 1;
    }
    static const std::regex extern_decl(R"(^\s*extern\s+([^;"]*);)");
    static const std::regex static_member(R"(^\s+static\s+(?!constexpr)([^;]*);)");
    static const std::regex fn_pointer(R"(\(\s*\*\s*(\w+)\s*\))");
    for (size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        std::string decl;
        bool member = false;
        if (std::regex_search(lines[i], m, extern_decl)) {
            decl = m[1];
        } else if (std::regex_search(lines[i], m, static_member)) {
            decl = m[1];
            member = true;
        } else {
            continue;
        }
        std::vector<std::string> names;
        if (std::regex_search(decl, m, fn_pointer)) {
            names.push_back(m[1]);
        } else {
            if (decl.find('(') != std::string::npos) continue; // a function
            // A constant: const with no pointer, or a constant pointer.
            const bool pointer = decl.find('*') != std::string::npos;
            if ((decl.starts_with("const ") && !pointer) ||
                std::regex_search(decl, std::regex(R"(\*\s*const\b)")))
                continue;
            static const std::regex name(R"(\b([gs]_\w+))");
            for (auto it = std::sregex_iterator(decl.begin(), decl.end(), name); it != std::sregex_iterator();
                 ++it)
                names.push_back((*it)[1]);
            if (names.empty() && !member) names.push_back(decl);
        }
        for (const std::string& n : names)
            out.push_back({n, f.path + ":" + std::to_string(i + 1), comment_of(lines, i)});
    }
    return out;
}

// The body of the function `name` defined in one of the files, or empty.
std::string function_body(const std::vector<SourceFile>& files, const std::string& name) {
    for (const SourceFile& f : files) {
        const size_t at = f.text.find("void " + name + "(");
        if (at == std::string::npos || !f.path.ends_with(".cpp")) continue;
        const size_t open = f.text.find('{', at);
        if (open == std::string::npos) continue;
        int depth = 0;
        for (size_t i = open; i < f.text.size(); ++i) {
            if (f.text[i] == '{') ++depth;
            if (f.text[i] == '}' && --depth == 0) return f.text.substr(open, i - open + 1);
        }
    }
    return {};
}

bool has_word(const std::string& text, const std::string& word) {
    return std::regex_search(text, std::regex("\\b" + word + "\\b"));
}

// The globals of the headers that neither the reset body names nor a mark excuses. A mark is
// "not reset: why" or "reset by fn", where fn must be called in the reset body.
std::vector<std::string> unreset_globals(const std::vector<SourceFile>& headers, const std::string& body) {
    std::vector<std::string> out;
    static const std::regex reset_by(R"(reset by (\w+))");
    for (const SourceFile& h : headers)
        for (const Global& g : mutable_globals(h)) {
            if (!body.empty() && has_word(body, g.name)) continue;
            const size_t why = g.mark.find("not reset:");
            if (why != std::string::npos && g.mark.find_first_not_of(" ", why + 10) != std::string::npos)
                continue;
            std::smatch m;
            if (std::regex_search(g.mark, m, reset_by) &&
                body.find(std::string(m[1]) + "(") != std::string::npos)
                continue;
            out.push_back(g.where + ": " + g.name);
        }
    return out;
}

} // namespace

TEST(Resets, EveryMutableGlobalIsInItsLibrarysResetOrSaysWhyNot) {
    std::vector<SourceFile> files = project_sources();
    ASSERT_GT(files.size(), 100u) << "QV_SOURCE_DIR must name the source folder";
    struct Lib {
        const char* folder;
        const char* reset; // null: the library keeps no game state of its own yet
    } libs[] = {{"world/", "reset_world_globals"}, {"sim/", "reset_sim_globals"}, {"screens/", nullptr}};
    std::string all;
    for (const Lib& lib : libs) {
        std::vector<SourceFile> mine, headers;
        for (const SourceFile& f : files)
            if (f.path.starts_with(lib.folder)) {
                mine.push_back(f);
                if (f.path.ends_with(".h")) headers.push_back(f);
            }
        const std::string body = lib.reset ? function_body(mine, lib.reset) : std::string();
        if (lib.reset) {
            EXPECT_FALSE(body.empty()) << lib.reset << " is not defined in " << lib.folder;
        }
        for (const std::string& g : unreset_globals(headers, body)) all += g + "\n";
    }
    EXPECT_TRUE(all.empty()) << "globals missing from their library's reset (or a \"not reset: why\" mark):\n"
                             << all;
}

TEST(Resets, TheReadingOfGlobalsAndMarksFindsWhatIsMissing) {
    const std::string body = "{\n    g_a = 0;\n    free_tables();\n    cThing::s_map = nullptr;\n}";
    struct Case {
        const char* header;
        bool missing;
    } cases[] = {
        {"extern i32 g_a;", false},
        {"extern i32 g_b;", true},
        {"extern i32 g_a, g_b;", true},
        {"extern const char* const NAMES[2];", false},
        {"extern const Vector3 g_corners[4];", false},
        {"extern const char* g_error;", true},
        {"extern cThing* g_table; // reset by free_tables", false},
        {"extern cThing* g_table; // reset by free_other", true},
        {"// Scratch of one search.\n// not reset: filled before each use\nextern i32 g_scratch[4];", false},
        {"extern i32 g_scratch[4]; // not reset:", true},
        {"class cThing {\n    static const cMap* s_map;\n};", false},
        {"class cThing {\n    static const cMap* s_other;\n};", true},
        {"class cThing {\n    static void (*s_hook)(cThing*);\n};", true},
        {"class cThing {\n    static i32 csv_load(cBinFile* file);\n    static const i32 N = 3;\n};", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!unreset_globals({{"world/thing.h", c.header}}, body).empty(), c.missing) << c.header;
}
