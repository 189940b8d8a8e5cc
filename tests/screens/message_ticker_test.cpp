// The news ticker on the fake clock: posting order and sounds, the scroll's path and length, the
// expiry a minute after a scroll, the shown message's pick, paging at both ends, and dates.
#include "message_fixture.h"

namespace {

// Drives the ticker by hand. The fake clock and the tick's argument must advance together: the
// scroll moves by the milliseconds passed in, while expiries are set from the clock.
class MessageTicker : public MessageTest {
  protected:
    // Frames of `ms` each until `total` ms have passed, as the bar runs them.
    void run(u32 total, u32 ms = 10) {
        // A total that is no multiple of ms is rounded up to a whole frame; SCROLL_MS at 10 ms is
        // exactly 774 frames.
        for (u32 t = 0; t < total; t += ms) {
            FakeClock::now += ms;
            message_ticker_tick(ms);
        }
    }
    // One whole scroll: from offset 608 down to -166 is 774 pixels, at 10 ms each 7740 ms.
    static constexpr u32 SCROLL_MS = (TICKER_START_OFFSET - TICKER_END_OFFSET) * TICKER_MS_PER_PIXEL;
};

TEST_F(MessageTicker, ThreeMessagesPostedInOneTickScrollInPostingOrderWithTheirSounds) {
    // The arrival sound is drawn at random. The test makes the three draws itself, then puts the
    // state back so that the posts repeat them.
    const i32 seed = g_random_state;
    std::vector<std::string> arrivals;
    // The cast keeps the index within 0 to 3 even for a negative draw.
    for (int i = 0; i < 3; ++i)
        arrivals.push_back(MESSAGE_ARRIVAL_SOUNDS[static_cast<u32>(random_int()) % 4]);
    g_random_state = seed;

    post("first", true);
    post("second", true);
    post("third", true);
    EXPECT_EQ(queue_texts(), (std::vector<std::string>{"third", "second", "first"}));
    // The first starts at once; the others wait behind it.
    EXPECT_EQ(new_sounds(),
              (std::vector<std::string>{arrivals[0], MESSAGE_SCROLL_SOUND, arrivals[1], arrivals[2]}));

    // The first scroll starts inside post(), before the loop can see a change, so it is entered by
    // hand.
    std::vector<std::pair<std::string, u32>> starts{{"first", 0}};
    const u32 t0 = FakeClock::now;
    // The limit of four scrolls ends the loop even if the ticker never comes to rest.
    for (u32 t = 0; t < 4 * SCROLL_MS && g_scrolling_message; t += 10) {
        const cMessage* before = g_scrolling_message;
        FakeClock::now += 10;
        message_ticker_tick(10);
        // A changed pointer marks a new scroll. The tick that ends one scroll also starts the
        // next, so the starts lie exactly SCROLL_MS apart.
        if (g_scrolling_message && g_scrolling_message != before) {
            starts.emplace_back(g_scrolling_message->get_text(), FakeClock::now - t0);
            // Each later start adds just the scroll sound, since the arrivals were already heard
            // at posting.
            EXPECT_EQ(new_sounds(), std::vector<std::string>{MESSAGE_SCROLL_SOUND})
                << g_scrolling_message->get_text();
        }
    }
    // About 7.7 s each.
    EXPECT_EQ(starts, (std::vector<std::pair<std::string, u32>>{
                          {"first", 0}, {"second", SCROLL_MS}, {"third", 2 * SCROLL_MS}}));
    EXPECT_EQ(SCROLL_MS, 7740u);
    EXPECT_EQ(g_scrolling_message, nullptr);
    ASSERT_NE(g_shown_message, nullptr);
    EXPECT_STREQ(g_shown_message->get_text(), "third");
    EXPECT_TRUE(new_sounds().empty());
}

TEST_F(MessageTicker, TheSoundsPlayAtTheWavSetting) {
    // The volume is the setting less 10000: 7000 gives -3000.
    g_volume_wav = 7000;
    post("loud", true);
    i32 played = 0;
    for (cSoundBuffer* b = sound.first; b; b = b->next, ++played) EXPECT_EQ(b->volume, -3000) << b->name;
    EXPECT_EQ(played, 2); // its arrival and its scroll
}

TEST_F(MessageTicker, TheTextEntersAtTheRightGlidesToItsPlaceAndStands) {
    post("news");
    // The offset falls one pixel per 10 ms and leftover milliseconds carry over: 170 and 175 both
    // give 591, 180 gives 590. The text is drawn at offset + 16 but never left of 144, so 128
    // gives 144 and 108 still does. At 592 it would start at 608, and nothing is drawn yet.
    struct Step {
        u32 at; // ms since the scroll's start
        i32 offset;
        i32 x; // -1: not drawn
    } steps[] = {
        {0, 608, -1},    {160, 592, -1},   {170, 591, 607},  {175, 591, 607},
        {180, 590, 606}, {4800, 128, 144}, {5000, 108, 144}, {7730, -165, 144},
    };
    u32 at = 0;
    for (const Step& s : steps) {
        display->reset_log();
        // The steps hold times since the start, so each tick gets the difference, such as 5 ms
        // from 170 to 175.
        FakeClock::now += s.at - at;
        message_ticker_tick(s.at - at);
        at = s.at;
        EXPECT_EQ(g_ticker_offset, s.offset) << s.at;
        EXPECT_EQ(text_x(), s.x) << s.at;
    }
    // The end: a minute from now, and the message stands as the shown one.
    const cMessage* m = g_message_queue;
    FakeClock::now += 10;
    message_ticker_tick(10);
    EXPECT_EQ(g_scrolling_message, nullptr);
    EXPECT_EQ(g_shown_message, m);
    // The end of the scroll replaces the expiry set at posting, so the time on display counts from
    // here.
    EXPECT_EQ(m->expiry, FakeClock::now + MESSAGE_DISPLAY_MS);
    // Standing while nothing scrolls, every frame.
    for (int i = 0; i < 3; ++i) {
        // text_x() takes the leftmost glyph in the log, so each frame needs an empty one.
        display->reset_log();
        FakeClock::now += 25;
        message_ticker_tick(25);
        EXPECT_EQ(text_x(), TICKER_TEXT_LEFT);
    }
}

TEST_F(MessageTicker, AFrameOfManySecondsEndsTheScrollAtItsEnd) {
    post("news");
    FakeClock::now += 100000;
    // 100000 ms would be 10000 pixels; the offset is held at its end instead. The message is still
    // there afterwards because its expiry is renewed when the scroll ends.
    message_ticker_tick(100000);
    EXPECT_EQ(g_ticker_offset, TICKER_END_OFFSET);
    EXPECT_EQ(g_scrolling_message, nullptr);
    EXPECT_STREQ(g_shown_message->get_text(), "news");
}

// The older message's time starts one scroll before the newer one's. When the newer scroll ends,
// the older has MESSAGE_DISPLAY_MS - SCROLL_MS left; 20 ms more takes it past its expiry while the
// newer one remains. In the last case the older has ten times the display time, so the newer goes
// first.
TEST_F(MessageTicker, AMessageGoesAMinuteAfterItsScrollAndTheShownOneIsPickedAgain) {
    // Oldest first: the expiring one is the shown one in all but the first case.
    struct Case {
        const char* name;
        u32 older_display_ms; // the older message's display time
        bool page_to_older;   // the player paged to the older message
        u32 run_ms;           // from the end of the newer one's scroll
        const char* shown_after;
        std::vector<std::string> left;
    } cases[] = {
        {"the older one goes unseen",
         MESSAGE_DISPLAY_MS,
         false,
         MESSAGE_DISPLAY_MS - SCROLL_MS + 20,
         "newer",
         {"newer"}},
        {"the shown older one: the next newer",
         MESSAGE_DISPLAY_MS,
         true,
         MESSAGE_DISPLAY_MS - SCROLL_MS + 20,
         "newer",
         {"newer"}},
        {"the shown newest: the next older",
         10 * MESSAGE_DISPLAY_MS,
         false,
         MESSAGE_DISPLAY_MS + 20,
         "older",
         {"older"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        free_message_queue();
        // Posted directly because post() has no parameter for the display time.
        cMessage::post(1, MESSAGE_STYLE_NEWS, 0, c.older_display_ms, "older", -1, false);
        // The older scroll must be over before the newer is posted, or the newer would wait and
        // the times below would shift.
        run(SCROLL_MS);
        post("newer");
        run(SCROLL_MS);
        ASSERT_STREQ(g_shown_message->get_text(), "newer");
        if (c.page_to_older) message_ticker_show_next();
        run(c.run_ms);
        EXPECT_EQ(queue_texts(), c.left);
        ASSERT_NE(g_shown_message, nullptr);
        EXPECT_STREQ(g_shown_message->get_text(), c.shown_after);
    }
}

TEST_F(MessageTicker, MessagesKeepTheirMinuteUntilItIsOver) {
    post("news");
    run(SCROLL_MS);
    // Stops 20 ms short of the expiry; the 40 ms that follow pass it by 20.
    run(MESSAGE_DISPLAY_MS - 20);
    EXPECT_EQ(queue_texts(), std::vector<std::string>{"news"});
    run(40);
    EXPECT_TRUE(queue_texts().empty());
    EXPECT_EQ(g_shown_message, nullptr);
    // The ticker draws nothing once the queue is empty.
    display->reset_log();
    run(30);
    EXPECT_EQ(text_x(), -1);
}

TEST_F(MessageTicker, WaitingMessagesNeverExpire) {
    post("first");
    for (int i = 0; i < 12; ++i) post(("waiting " + std::to_string(i)).c_str());
    // Nine scrolls finish in 69660 ms: "first" and "waiting 0" to "waiting 7", so "waiting 8" is
    // scrolling. "first" ended at 7740 and its minute ran out at 67740. "waiting 0" ended at 15480
    // and has until 75480, so all twelve others are still queued.
    run(9 * SCROLL_MS); // past the waiting ones' first expiry, and the first one's minute
    std::vector<std::string> waiting;
    for (int i = 11; i >= 0; --i) waiting.push_back("waiting " + std::to_string(i));
    EXPECT_EQ(queue_texts(), waiting);
    ASSERT_NE(g_scrolling_message, nullptr);
    EXPECT_STREQ(g_scrolling_message->get_text(), "waiting 8");
}

TEST_F(MessageTicker, PagingStopsAtBothEnds) {
    post("a");
    post("b");
    post("c");
    // The extra frame puts the ticker past the third scroll, with "c" standing.
    run(3 * SCROLL_MS + 10);
    ASSERT_STREQ(g_shown_message->get_text(), "c");
    // Starts at the newest, so the first step has nowhere to go; the repeated "a" and the final
    // "c" show that a page past either end changes nothing.
    struct Step {
        bool older;
        const char* shown;
    } steps[] = {{false, "c"}, {true, "b"},  {true, "a"}, {true, "a"},
                 {false, "b"}, {false, "c"}, {false, "c"}};
    for (const Step& s : steps) {
        if (s.older)
            message_ticker_show_next();
        else
            message_ticker_show_previous(false);
        EXPECT_STREQ(g_shown_message->get_text(), s.shown) << (s.older ? "older" : "newer");
        // Paging through messages that have scrolled shows them in place and starts no new scroll.
        EXPECT_EQ(g_scrolling_message, nullptr);
        display->reset_log();
        run(10);
        EXPECT_EQ(text_x(), TICKER_TEXT_LEFT);
    }
}

TEST_F(MessageTicker, NewerDuringAScrollEndsItAndStartsTheNextOne) {
    post("a");
    post("b");
    run(1000);
    // Drops the sound of the scroll of "a", so that the check below hears just the one of "b".
    // Both were posted without sound, which silences the arrival but not the scroll.
    new_sounds();
    message_ticker_show_previous(false);
    EXPECT_STREQ(g_shown_message->get_text(), "a");
    ASSERT_NE(g_scrolling_message, nullptr);
    EXPECT_STREQ(g_scrolling_message->get_text(), "b");
    // "b" begins its own scroll from the right edge and does not take over the 100 pixels that "a"
    // had covered.
    EXPECT_EQ(g_ticker_offset, TICKER_START_OFFSET);
    EXPECT_EQ(new_sounds(), std::vector<std::string>{MESSAGE_SCROLL_SOUND});
    // The newest scrolling: newer shows it at once and the scroll stops.
    message_ticker_show_previous(false);
    EXPECT_STREQ(g_shown_message->get_text(), "b");
    EXPECT_EQ(g_scrolling_message, nullptr);
}

TEST_F(MessageTicker, MessagesAreDatedTodayAndTheMonthEndFoldsIntoJanuary) {
    struct Case {
        i32 month, day, year;
        i32 dated_month, dated_day, dated_year;
    } cases[] = {
        {3, 5, 1951, 3, 5, 1951},
        {12, 31, 1951, 12, 31, 1951},
        {13, 1, 1951, 1, 1, 1952}, // posted by December's month end
    };
    for (const Case& c : cases) {
        set_game_date(c.month, c.day, c.year);
        // A time of day other than zero, so that the 0 checked below shows the message's date
        // leaves it out.
        g_date->day_clock = 1234;
        // The queue is not emptied between the cases; post() returns its head, which is the
        // message just posted.
        const cMessage* m = post("dated");
        ASSERT_NE(m, nullptr);
        ASSERT_NE(m->date, nullptr);
        EXPECT_EQ(m->date->month, c.dated_month);
        EXPECT_EQ(m->date->day, c.dated_day);
        EXPECT_EQ(m->date->year, c.dated_year);
        EXPECT_EQ(m->date->day_clock, 0);
    }
}

TEST_F(MessageTicker, TheRecordKeepsItsFieldsAndOnlyItsChannelIsQueued) {
    const cMessage* m = cMessage::post(1, MESSAGE_STYLE_NEWS, 0, MESSAGE_DISPLAY_MS, "hello", -1, false);
    ASSERT_NE(m, nullptr);
    // The length counts the terminating zero: five letters and one.
    EXPECT_EQ(m->length, 6u);
    EXPECT_EQ(m->style, MESSAGE_STYLE_NEWS);
    // At posting the expiry has the queue's grace added to the display time.
    EXPECT_EQ(m->expiry, FakeClock::now + MESSAGE_DISPLAY_MS + MESSAGE_QUEUE_GRACE_MS);
    // Another channel: freed at once, no sound, the queue as it was.
    new_sounds();
    // Sound is asked for here, so the silence comes from the channel and not from the flag.
    EXPECT_EQ(cMessage::post(2, MESSAGE_STYLE_NEWS, 0, MESSAGE_DISPLAY_MS, "elsewhere", -1, true), nullptr);
    EXPECT_TRUE(new_sounds().empty());
    EXPECT_EQ(queue_texts(), std::vector<std::string>{"hello"});
    // A length shorter than the text cuts it; a longer one stops at the text's end.
    const cMessage* cut = cMessage::post(1, MESSAGE_STYLE_NEWS, 0, MESSAGE_DISPLAY_MS, "abcdef", 4, false);
    EXPECT_STREQ(cut->get_text(), "abc");
    const cMessage* whole = cMessage::post(1, MESSAGE_STYLE_NEWS, 0, MESSAGE_DISPLAY_MS, "ab", 400, false);
    EXPECT_STREQ(whole->get_text(), "ab");
    EXPECT_EQ(whole->length, 3u);
    // A null text is accepted and makes a message of length 0 whose text reads as empty.
    const cMessage* empty = cMessage::post(1, MESSAGE_STYLE_NEWS, 0, MESSAGE_DISPLAY_MS, nullptr, -1, false);
    EXPECT_EQ(empty->length, 0u);
    EXPECT_STREQ(empty->get_text(), "");
    // With type 3 the message is still queued, but with a fixed text in place of the one given;
    // the texts above use type 0.
    const cMessage* bad = cMessage::post(1, MESSAGE_STYLE_NEWS, 3, MESSAGE_DISPLAY_MS, "typed", -1, false);
    EXPECT_STREQ(bad->get_text(), MESSAGE_BAD_TYPE_TEXT);
}

// Each case empties the queue and loads a new table, and expects the tips to begin again at the
// first one present.
TEST_F(MessageTicker, TipsCycleAndPassOverTheOnesTheTableLacks) {
    const i32 first = MSG_TIP_1, last = MSG_TIP_12;
    struct Case {
        const char* name;
        std::vector<i32> lacking;
        i32 posts;
        std::vector<i32> expected; // tip ids in posting order
    } cases[] = {
        {"all twelve, then the first again", {}, 13, {}},
        {"one lacking", {MSG_TIP_4}, 12, {}},
        {"only the last", {}, 0, {}},
        {"none", {}, 2, {}},
    };
    std::vector<i32> all;
    for (i32 id = first; id <= last; ++id) all.push_back(id);
    // The lists that depend on the tip ids are filled in here. Thirteen posts go through all
    // twelve and wrap to the first; with MSG_TIP_4 lacking, eleven remain and the twelfth post
    // wraps.
    cases[0].expected = all;
    cases[0].expected.push_back(first);
    cases[1].expected = all;
    std::erase(cases[1].expected, MSG_TIP_4);
    cases[1].expected.push_back(first);
    // With one tip left, the search goes round the whole table and finds the same one at each
    // post.
    cases[2].lacking = std::vector<i32>(all.begin(), all.end() - 1);
    cases[2].posts = 3;
    cases[2].expected = {last, last, last};
    // With every tip lacking, both posts must return and leave the queue empty.
    cases[3].lacking = all;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        free_message_queue();
        std::map<i32, std::string> texts;
        for (i32 id : all)
            if (std::find(c.lacking.begin(), c.lacking.end(), id) == c.lacking.end())
                texts[id] = "tip " + std::to_string(id);
        load_messages(texts);
        for (i32 i = 0; i < c.posts; ++i) post_next_tip();
        std::vector<std::string> want;
        // Inserted at the front because queue_texts() lists the newest first.
        for (i32 id : c.expected) want.insert(want.begin(), "tip " + std::to_string(id));
        EXPECT_EQ(queue_texts(), want);
    }
}

} // namespace
