// The message services: the world's, the simulation's and the toolkit's boxes and news routed
// to the message box and the ticker.
#include "screens/message_services.h"

#include "gui/gui_services.h"
#include "screens/message.h"
#include "screens/message_box.h"
#include "sim/sim_services.h"
#include "world/world_services.h"

std::string format_news_text(const char* text, const char* arg) {
    std::string out;
    if (!text) return out;
    bool replaced = false;
    for (const char* p = text; *p; ++p) {
        if (p[0] == '%' && p[1] == 's' && !replaced) {
            if (arg) out += arg;
            replaced = true;
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            out += '%';
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

namespace {
i32 world_box(i32 kind, i32 text_id, const char* text) {
    const char* shown = text ? text : news_table_text("Messages", text_id);
    return message_box(nullptr, kind, shown ? shown : "");
}

// A text the table lacks posts no news: a "(null)" on the ticker helps nobody.
void world_news(i32 text_id, bool play_sound) {
    if (const char* text = news_table_text("Messages", text_id)) post_news_text(text, play_sound);
}

void sim_news(const char* table, i32 text_id, const char* arg, bool play_sound) {
    const char* text = news_table_text(table, text_id);
    if (!text) return;
    const std::string line = format_news_text(text, arg);
    post_news_text(line.c_str(), play_sound);
}

void notice(const char* text) {
    message_box(nullptr, MSGBOX_OK, text ? text : "");
}
} // namespace

void install_message_services() {
    g_world_services.message_box = world_box;
    g_world_services.post_news = world_news;
    g_sim_services.post_news = sim_news;
    g_gui_services.dialog_notice = notice;
}
