// Dialog tests: the headless GUI with a test font, and fixture archives written from dialog
// sources by the content tool's own parser and writers.
#pragma once

#include "engine/platform/list.h"
#include "engine/platform/files.h"
#include "gui/dialog.h"
#include "gui/dialog_template.h"
#include "gui/font.h"
#include "gui/gui_services.h"
#include "gui_fixture.h"
#include "support/services_guard.h"
#include "tools/formats/res_writer.h"
#include "tools/formats/string_table_writer.h"
#include "tools/rescomp/dialog_source.h"

#include <initializer_list>
#include <map>
#include <string>

// A list of borrowed copies of the texts, as the list controls take them.
inline cList* text_list(std::initializer_list<const char*> texts) {
    cList* l = new cList();
    for (const char* t : texts) l->append(str_dup(t), false);
    return l;
}

class DialogTest : public GuiTest {
  protected:
    explicit DialogTest(u8 line_height = 12) {
        font_bytes = make_test_font(8, line_height);
        g_gui_font = new cFont(font_bytes.data(), font_bytes.size(), true);
        g_gui_services.dialog_notice = [](const char* text) { notices().push_back(text ? text : "(none)"); };
        notices().clear();
    }
    ~DialogTest() override {
        free_image_lists();
        delete g_gui_font;
        g_gui_font = nullptr;
    }
    static std::vector<std::string>& notices() {
        static std::vector<std::string> n;
        return n;
    }

    // Entries by name: ".dialog" and ".images" sources, or raw bytes for any other name.
    std::string archive(const std::map<std::string, std::string>& entries, const char* name = "test.res") {
        cResWriter w;
        for (const auto& [entry, src] : entries) {
            std::vector<u8> bytes;
            std::string error;
            std::string stem = entry.substr(0, entry.find('.'));
            if (entry.ends_with(".dialog")) {
                DialogSource d;
                EXPECT_TRUE(parse_dialog_source(src, d, error)) << error;
                EXPECT_TRUE(write_dialog_entry(d, bytes, &error)) << error;
            } else if (entry.ends_with(".images")) {
                ImageListSource l;
                EXPECT_TRUE(parse_image_list_source(src, l, error)) << error;
                l.name = stem;
                EXPECT_TRUE(write_image_list_entry(l, bytes, &error)) << error;
            } else {
                bytes.assign(src.begin(), src.end());
            }
            EXPECT_TRUE(w.add(stem, bytes)) << entry;
        }
        std::string path = dir.file(name);
        EXPECT_TRUE(w.save(path));
        return path;
    }
    // A dialog from one source; owned by the test.
    cDialog* load(const std::string& source) {
        std::string path = archive({{"D.dialog", source}});
        return new cDialog(nullptr, path.c_str(), "D");
    }
    void key(cWindow* w, u32 scan, u32 ch) {
        w->handle_message(GWM_KEYDOWN, scan, ch);
        w->handle_message(GWM_KEYUP, scan, ch);
    }

    std::vector<u8> font_bytes;
    cServicesGuard<GuiServices> services_guard{g_gui_services};
};

// A dialog procedure that records what it receives, with an optional answer.
struct ProcLog {
    static inline std::vector<Msg> got;
    static inline std::function<bool(cDialog*, u32, intptr_t, intptr_t)> answer;
    static bool proc(cDialog* d, u32 msg, intptr_t p1, intptr_t p2) {
        got.push_back({msg, p1, p2});
        return answer ? answer(d, msg, p1, p2) : false;
    }
    static void reset() {
        got.clear();
        answer = nullptr;
    }
    static int count(u32 msg, intptr_t p1) {
        int n = 0;
        for (const Msg& m : got) n += m.msg == msg && m.p1 == p1;
        return n;
    }
};
