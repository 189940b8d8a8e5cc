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
