// The message record, the queue, the ticker's scroll, expiry and paging, and the tips.
#include "screens/message.h"

#include "engine/platform/colour.h"
#include "engine/platform/host/clock.h"
#include "engine/platform/random.h"
#include "engine/platform/sound_manager.h"
#include "engine/platform/string_table.h"
#include "gui/font.h"
#include "screens/event_record.h"
#include "sim/game_date.h"
#include "world/world_globals.h"

#include "strings/messages_ids.h"

#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

// Keeps the news in a singly linked queue, newest first, and shows it on the ticker. post puts a
// message at the head and starts its scroll if none is running; message_ticker_tick then removes
// expired messages and moves the scroll. A finished scroll makes its message the standing text and
// starts the next newer one. The scrolling and shown pointers only borrow from the queue, and the
// destructor unhooks a message from all three.
cMessage* g_message_queue = nullptr;
i32 g_message_channel = 0;
cMessage* g_scrolling_message = nullptr;
cMessage* g_shown_message = nullptr;
i32 g_ticker_offset = 0;
i32 g_next_tip = MSG_TIP_1;

namespace {
i32 s_ticker_remainder = 0; // ms of the scroll not yet turned into pixels

void play_wav(const char* path) {
    if (g_sound) g_sound->play_file(path, 0, g_volume_wav - 10000, 0);
}

bool on_channel(const cMessage* m) {
    // The range test comes before the shift, so a channel outside 0 to 15 receives nothing. On
    // channel 3 a mask of 8 passes and a mask of 4 does not.
    return g_message_channel >= 0 && g_message_channel < 16 && (m->channel_mask >> g_message_channel) & 1;
}

// The message just before m in the queue (the next newer one), or null.
cMessage* newer_than(const cMessage* m) {
    for (cMessage* p = g_message_queue; p; p = p->next)
        if (p->next == m) return p;
    // Null stands both for the head and for a message that is not in the queue. The destructor
    // relies on this for messages that post turned away.
    return nullptr;
}

// Tables opened for news, by name.
std::vector<std::pair<std::string, cStringTable*>> s_news_tables;

void free_news_tables() {
    for (auto& t : s_news_tables) delete t.second;
    s_news_tables.clear();
}

void draw_ticker_text(const cMessage* m, i32 x) {
    if (!m || !g_gui_font) return;
    g_gui_font->draw_text(x, TICKER_TEXT_Y, m->get_text(), -1, &g_white, &g_no_colour, &g_white, 0);
}
} // namespace

cMessage::cMessage(u16 mask, u8 style_, u8 type_, u32 display, const char* source, i32 len)
    : type(type_), style(style_), channel_mask(mask), display_ms(display) {
    // A provisional expiry for a message that never finishes a scroll. The end of the scroll sets
    // it afresh.
    expiry = host_time_ms() + display_ms + MESSAGE_QUEUE_GRACE_MS;
    date = new GameDate(date_only(*g_date));
    // A month past December moves into the next year: month 13 of 1999 becomes January 2000.
    if (date->month > 12) {
        date->month -= 12;
        date->year += 1;
    }
    if (!source) return;
    // Both lengths count the closing zero: "Hello" has 6, and a len of 3 keeps "He". A len of 0
    // leaves the text null, which get_text turns into an empty string.
    const size_t have = std::strlen(source) + 1;
    // A length past the text's end would copy what lies beyond it: the copy stops at the text.
    const size_t n = len < 0 ? have : std::min(have, static_cast<size_t>(len));
    if (n == 0) return;
    text = new char[n];
    std::memcpy(text, source, n - 1);
    text[n - 1] = 0;
    length = static_cast<u32>(n);
}

cMessage::~cMessage() {
    deleted = 1;
    if (g_message_queue == this) {
        g_message_queue = next;
    } else if (cMessage* p = newer_than(this)) {
        p->next = next;
    }
    if (g_scrolling_message == this) g_scrolling_message = nullptr;
    if (g_shown_message == this) g_shown_message = nullptr;
    delete[] text;
    delete date;
}

cMessage* cMessage::post(u16 mask, u8 style, u8 type, u32 display, const char* source, i32 len, bool sound) {
    auto* m = new (std::nothrow) cMessage(mask, style, type, display, source, len);
    if (!m) return nullptr;
    // A message for another channel is dropped before it is linked, so null means either this or a
    // lack of memory. Once linked, the message belongs to the queue, which may delete it in a
    // later tick.
    if (!on_channel(m)) {
        delete m;
        return nullptr;
    }
    // The cast to unsigned keeps the index in 0 to 3 for a negative random number too: -1 gives 3.
    if (sound) play_wav(MESSAGE_ARRIVAL_SOUNDS[static_cast<u32>(random_int()) % 4]);
    m->next = g_message_queue;
    g_message_queue = m;
    if (!g_scrolling_message) m->start_scrolling();
    return m;
}

const char* cMessage::get_text() const {
    if (type != 0) return MESSAGE_BAD_TYPE_TEXT;
    return text ? text : "";
}

void cMessage::start_scrolling() {
    play_wav(MESSAGE_SCROLL_SOUND);
    g_scrolling_message = this;
    g_ticker_offset = TICKER_START_OFFSET;
    s_ticker_remainder = 0;
}

void post_news_text(const char* text, bool play_sound) {
    // The end-to-end tests see the news arrive.
    record_note("news %s", text ? text : "");
    // The mask is made from the current channel so that post accepts it. An invalid channel gives
    // 0, and the news is dropped.
    const u16 mask =
        g_message_channel >= 0 && g_message_channel < 16 ? static_cast<u16>(1u << g_message_channel) : 0;
    cMessage::post(mask, MESSAGE_STYLE_NEWS, 0, MESSAGE_DISPLAY_MS, text, -1, play_sound);
}

void message_ticker_scroll_next() {
    cMessage* done = g_scrolling_message;
    g_scrolling_message = nullptr;
    if (!done) return;
    // With the queue C, B, A and A scrolling, A becomes the standing text and B starts, so waiting
    // news scrolls oldest first.
    g_shown_message = done;
    if (cMessage* newer = newer_than(done)) newer->start_scrolling();
}

void message_ticker_draw_shown() {
    if (g_scrolling_message) return;
    draw_ticker_text(g_shown_message, TICKER_TEXT_LEFT);
}

void message_ticker_scroll(u32 elapsed_ms) {
    cMessage* m = g_scrolling_message;
    if (!m) {
        // The standing text is drawn every frame, as the bar's backdrop is painted every frame.
        message_ticker_draw_shown();
        return;
    }
    // Time short of a whole pixel is carried over, or short frames would never move the text. If a
    // pixel took 10 ms, 25 ms would move it by 2 and carry 5.
    const i64 t = static_cast<i64>(s_ticker_remainder) + elapsed_ms;
    const i64 pixels = t / TICKER_MS_PER_PIXEL;
    s_ticker_remainder = static_cast<i32>(t - TICKER_MS_PER_PIXEL * pixels);
    const i64 offset = static_cast<i64>(g_ticker_offset) - pixels;
    // Stopping exactly at the end offset lets the equality test below catch the end even after a
    // long frame.
    g_ticker_offset = offset < TICKER_END_OFFSET ? TICKER_END_OFFSET : static_cast<i32>(offset);
    if (g_ticker_offset < TICKER_VISIBLE_OFFSET) {
        const i32 x = g_ticker_offset + 16;
        draw_ticker_text(m, x < TICKER_TEXT_LEFT ? TICKER_TEXT_LEFT : x);
    }
    if (g_ticker_offset == TICKER_END_OFFSET) {
        // The display time counts from the end of the scroll, so waiting in the queue does not use
        // it up.
        m->expiry = host_time_ms() + m->display_ms;
        message_ticker_scroll_next();
    }
}

void message_ticker_tick(u32 elapsed_ms) {
    // The signed difference below survives the wrap of the 32-bit clock: with now 4294967290 and
    // expiry 5 it is 11, so the message stays.
    const u32 now = host_time_ms();
    bool skip_scroll = false;
    // Messages up to the scrolling one wait for their scroll and never expire.
    bool passed = g_scrolling_message == nullptr;
    cMessage* m = g_message_queue;
    while (m) {
        cMessage* older = m->next;
        if (!passed) {
            passed = m == g_scrolling_message;
        } else if (!on_channel(m) || static_cast<i32>(m->expiry - now) < 0) {
            if (m == g_shown_message) {
                // Must come before the delete, as paging reads the message's place in the queue.
                // The head passes the display to the next older message.
                message_ticker_show_previous(m == g_message_queue);
                skip_scroll = true;
            }
            delete m;
        }
        m = older;
    }
    // A frame whose shown message went moves nothing but still draws.
    message_ticker_scroll(skip_scroll ? 0 : elapsed_ms);
}

void message_ticker_show_next() {
    cMessage* shown = g_shown_message;
    if (!shown || !shown->next || shown->next->deleted) return;
    g_shown_message = shown->next;
    // The standing text is drawn only while nothing scrolls, so paging ends a running scroll.
    g_scrolling_message = nullptr;
}

void message_ticker_show_previous(bool wrap) {
    // While a message other than the newest scrolls, a step towards newer news finishes that
    // scroll and starts the next.
    if (!wrap && g_scrolling_message && g_scrolling_message != g_message_queue) {
        message_ticker_scroll_next();
        return;
    }
    cMessage* shown = g_shown_message;
    if (shown && shown != g_message_queue) {
        cMessage* newer = newer_than(shown);
        g_shown_message = newer ? newer : g_message_queue;
        g_scrolling_message = nullptr;
    } else if (wrap && shown) {
        g_shown_message = shown->next;
    }
}

const char* news_table_text(const char* table, i32 id) {
    if (!table) return nullptr;
    const cStringTable* strings = nullptr;
    // g_messages is borrowed and never enters s_news_tables, so free_news_tables does not delete
    // it.
    if (std::strcmp(table, "Messages") == 0 && g_messages) strings = g_messages;
    for (const auto& t : s_news_tables)
        if (!strings && t.first == table) strings = t.second;
    if (!strings) {
        auto* opened = new (std::nothrow) cStringTable("strings.res", table);
        if (!opened) return nullptr;
        s_news_tables.emplace_back(table, opened);
        strings = opened;
    }
    const char* text = strings->get(id);
    return text && std::strcmp(text, "(null)") != 0 ? text : nullptr;
}

void post_next_tip() {
    if (!g_messages) return;
    constexpr i32 TIPS = MSG_TIP_12 - MSG_TIP_1 + 1;
    // One round at most, so a table without any tip ends the loop with nothing posted.
    for (i32 i = 0; i < TIPS; ++i) {
        const i32 id = g_next_tip;
        g_next_tip = id >= MSG_TIP_12 || id < MSG_TIP_1 ? MSG_TIP_1 : id + 1;
        // The table answers "(null)" for an id it lacks; such a tip is passed over.
        const char* text = g_messages->get(id);
        if (!text || std::strcmp(text, "(null)") == 0) continue;
        post_news_text(text, true);
        return;
    }
}

// Each delete moves the head on through the destructor, which is what ends the loop.
void free_message_queue() {
    while (g_message_queue) delete g_message_queue;
    g_scrolling_message = nullptr;
    g_shown_message = nullptr;
    g_ticker_offset = 0;
    s_ticker_remainder = 0;
    g_next_tip = MSG_TIP_1;
    free_news_tables();
}
