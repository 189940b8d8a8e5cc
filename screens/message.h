// The game's news: the message record, the queue every poster feeds, and the ticker that scrolls
// each message along the message bar at the bottom of the game screen, oldest first.
#pragma once

#include "engine/platform/types.h"

struct GameDate;
class cStringTable;

constexpr u8 MESSAGE_STYLE_NEWS = 20; // every poster's style; not interpreted
constexpr u32 MESSAGE_DISPLAY_MS = 60000;
constexpr u32 MESSAGE_QUEUE_GRACE_MS = 5000; // added to the display time before a first scroll

// Ticker geometry in the logical screen: a scroll starts at offset 608 and ends at -166, moving
// 1 pixel per 10 ms; the text stands at x = max(offset + 16, 144) on row 584.
constexpr i32 TICKER_START_OFFSET = 608;
constexpr i32 TICKER_END_OFFSET = -166;
constexpr i32 TICKER_VISIBLE_OFFSET = 592; // drawn only below this offset
constexpr i32 TICKER_TEXT_LEFT = 144;
constexpr i32 TICKER_TEXT_Y = 584;
constexpr i32 TICKER_MS_PER_PIXEL = 10;

inline constexpr const char* MESSAGE_BAD_TYPE_TEXT = "ASSERT: BAD MESSAGE TYPE!";
inline constexpr const char* MESSAGE_SCROLL_SOUND = "s\\message.wav";
// The arrival sounds, one picked by the random generator for each message that asks for one.
inline constexpr const char* MESSAGE_ARRIVAL_SOUNDS[4] = {"s\\zq_mess.wav", "s\\zq_mess_alt.wav",
                                                          "s\\zq_mess_alt2.wav", "s\\zq_mess_alt3.wav"};

class cMessage {
  public:
    // Fills the record; post() queues it. length -1: the text's length + 1; a null text keeps no
    // copy. The date is today's with the month end's month 13 folded into January.
    cMessage(u16 channel_mask, u8 style, u8 type, u32 display_ms, const char* text, i32 length);
    // Unlinks the message from the queue and from the ticker's pointers.
    ~cMessage();
    cMessage(const cMessage&) = delete;
    cMessage& operator=(const cMessage&) = delete;

    // A message on the current channel joins the head of the queue (with an arrival sound when
    // asked) and scrolls at once when nothing scrolls; one on another channel is freed. Answers
    // the queued message, or null. The queue owns it: posters forget the pointer.
    static cMessage* post(u16 channel_mask, u8 style, u8 type, u32 display_ms, const char* text, i32 length,
                          bool play_sound);
    // The text, or MESSAGE_BAD_TYPE_TEXT for a type other than 0.
    const char* get_text() const;
    void start_scrolling();

    u8 type = 0;
    u8 style = MESSAGE_STYLE_NEWS;
    u16 channel_mask = 0;
    u32 length = 0;           // bytes of the text copy, its terminator included
    u32 display_ms = 0;       // how long the message stays once it has scrolled
    cMessage* next = nullptr; // the next older message of the queue
    char* text = nullptr;     // owned
    u32 expiry = 0;           // host clock, ms: the tick may delete it from then on
    GameDate* date = nullptr; // owned; day clock 0
    u8 deleted = 0;
};

// Head of the queue, newest first. not reset: lives for the whole run; free_message_queue()
// empties it at shutdown (and tests call it between cases)
extern cMessage* g_message_queue;
// The bit number of the channel shown; every message has the mask 1 << it. not reset: never changed
extern i32 g_message_channel;
// The message now scrolling, null when none. not reset: cleared by free_message_queue()
extern cMessage* g_scrolling_message;
// The message last scrolled or paged to. not reset: cleared by free_message_queue()
extern cMessage* g_shown_message;
// Pixels; see TICKER_START_OFFSET. not reset: set at each scroll's start
extern i32 g_ticker_offset;
// The next tip's Messages id. not reset: free_message_queue() puts it back to the first tip
extern i32 g_next_tip;

// A news message of the current channel, the convention of every poster.
void post_news_text(const char* text, bool play_sound);
// A text of a strings.res table for news: "Messages" through g_messages when it is loaded, any
// other table opened on first use and kept until free_message_queue. Null when the table lacks
// the id (its "(null)").
const char* news_table_text(const char* table, i32 id);
// Deletes every message and clears the ticker, the tip cycle and the tables opened for news.
void free_message_queue();

// The bar's per-frame work: the expiry of the messages that have scrolled, then the scroll.
void message_ticker_tick(u32 elapsed_ms);
// Moves the scrolling text by elapsed_ms and draws it; with nothing scrolling, the standing text.
void message_ticker_scroll(u32 elapsed_ms);
// The scrolling message becomes the shown one and the next newer one starts scrolling.
void message_ticker_scroll_next();
// The shown message's text standing at the ticker's left edge, while nothing scrolls.
void message_ticker_draw_shown();
// Older (bar button 1400): the shown message's next one, when not deleted; any scroll stops.
void message_ticker_show_next();
// Newer (bar button 1401, wrap false) or the shown message's expiry: ends a scroll that is not
// the newest message's, else shows the next newer message, else with wrap the next older one.
void message_ticker_show_previous(bool wrap);

// Posts the next tip of the Messages table (MSG_TIP_1 to MSG_TIP_12, cycling), passing over the
// ids the table lacks; nothing when it lacks them all.
void post_next_tip();
