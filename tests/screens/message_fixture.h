// Headless news: the screens' fixture with the ticker's sounds in the scratch data folder, a
// strings.res of the test's own tables, today's date and the queue emptied after each test.
#pragma once

#include "screen_fixture.h"
#include "engine/platform/random.h"
#include "engine/platform/string_table.h"
#include "gui/font.h"
#include "screens/message.h"
#include "sim/game_date.h"
#include "strings/messages_ids.h"
#include "world/world_globals.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

inline const bool g_message_reset_registered = (add_headless_reset(free_message_queue), true);

class MessageTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        for (const char* s : MESSAGE_ARRIVAL_SOUNDS) write_sound(unix_path(s));
        write_sound(unix_path(MESSAGE_SCROLL_SOUND));
        g_volume_wav = 10000;
        set_game_date(3, 5, 1951);
        free_message_queue();
    }
    void TearDown() override {
        free_message_queue();
        delete g_messages;
        g_messages = nullptr;
        ScreenTest::TearDown();
    }
    static std::string unix_path(std::string p) {
        std::replace(p.begin(), p.end(), '\\', '/');
        return p;
    }
    // strings.res with these tables, each {id, text}.
    void write_strings(const std::map<std::string, std::map<i32, std::string>>& tables) {
        cResWriter w;
        for (const auto& [name, texts] : tables) {
            cStringTableWriter t;
            for (const auto& [id, text] : texts) EXPECT_TRUE(t.add(id, text));
            EXPECT_TRUE(w.add(name, t.build()));
        }
        close_all_archives();
        ASSERT_TRUE(w.save(dir.file("strings.res")));
    }
    // g_messages from such a strings.res.
    void load_messages(const std::map<i32, std::string>& texts) {
        write_strings({{"Messages", texts}});
        delete g_messages;
        g_messages = new cStringTable("strings.res", "Messages");
    }
    // The sounds played since the last call, oldest first.
    std::vector<std::string> new_sounds() {
        std::vector<std::string> all;
        for (const auto& [name, flags] : sound.listed()) all.insert(all.begin(), name);
        std::vector<std::string> out(all.begin() + static_cast<long>(std::min(heard, all.size())), all.end());
        heard = all.size();
        return out;
    }
    // The queue, newest first.
    static std::vector<std::string> queue_texts() {
        std::vector<std::string> out;
        for (const cMessage* m = g_message_queue; m; m = m->next) out.push_back(m->get_text());
        return out;
    }
    static cMessage* post(const char* text, bool sound = false) {
        post_news_text(text, sound);
        return g_message_queue && std::string(g_message_queue->get_text()) == text ? g_message_queue
                                                                                   : nullptr;
    }
    // The leftmost glyph of the game font drawn since the display's log was reset: its x less the
    // glyphs' left bearing, or -1 when none was drawn.
    i32 text_x() const {
        i32 x = -1;
        for (const auto& s : display->sprites)
            if (s.texture == g_gui_font->normal && (x < 0 || s.x - 1 < x)) x = s.x - 1;
        return x;
    }
    size_t heard = 0;
};
