// The message services: the world's, the simulation's and the toolkit's boxes and news reach
// the message box and the ticker, with the texts of their tables.
#include "message_fixture.h"
#include "gui/gui_services.h"
#include "gui/static.h"
#include "screens/message_box.h"
#include "screens/message_services.h"
#include "sim/game_loop.h"
#include "sim/sim_services.h"
#include "support/services_guard.h"
#include "world/world_services.h"

#include <algorithm>

namespace {

// The guards below are members, so they are built before SetUp installs the services and destroyed
// after TearDown has run.
class MessageServices : public MessageTest {
  protected:
    void SetUp() override {
        MessageTest::SetUp();
        // The tables are sparse on purpose: MSG_STORE_OPENED, tech 99 and any third table are
        // absent, which the case of news that posts nothing depends on.
        write_strings(
            {{"Messages", {{MSG_NOT_ENOUGH_MONEY, "Not enough money."}, {MSG_NO_MESSAGES, "No news."}}},
             {"tech", {{5, "Research done: %s."}, {6, "Research is on hold (100%% of it)."}}}});
        install_message_services();
    }
    static bool names(const std::vector<std::string>& missing, const char* member) {
        return std::find(missing.begin(), missing.end(), member) != missing.end();
    }
    // The text of the box that the call opens; the box is answered with Esc.
    std::string box_text(const std::function<i32()>& open, i32* answer = nullptr) {
        // An empty string means that no box has been seen yet, so the opened box must have a text:
        // the scripted Esc waits for it.
        std::string text;
        // Runs on each present while open() is still inside the box, the one time its window can
        // be read. The first text found is kept.
        display->on_present = [&] {
            for (cWindow* w = g_root_window->first_child; w; w = w->next_sibling)
                if (auto* d = dynamic_cast<cDialog*>(w))
                    if (auto* s = dynamic_cast<cStatic*>(d->get_child(MSGBOX_TEXT_ID)); s && text.empty())
                        text = s->text ? s->text : "";
        };
        // 27 is Esc. The condition holds the key back until the text is captured, otherwise the
        // box could close unread.
        app->script_key(1, 27, [&] { return !text.empty(); });
        const i32 a = open();
        if (answer) *answer = a;
        // Both callbacks hold references to the local text, so they are removed before it goes out
        // of scope.
        display->on_present = nullptr;
        app->script.clear();
        return text;
    }
    cServicesGuard<WorldServices> world_guard{g_world_services};
    cServicesGuard<SimServices> sim_guard{g_sim_services};
};

TEST_F(MessageServices, TheGameNoLongerMissesTheMembersTheyFill) {
    const char* members[] = {"g_world_services.message_box", "g_world_services.post_news",
                             "g_sim_services.post_news"};
    {
        cServicesGuard<WorldServices> w(g_world_services);
        cServicesGuard<SimServices> s(g_sim_services);
        // SetUp has already installed the services. Emptying both tables makes the first list name
        // the members, so their absence from the second is due to the install call.
        g_world_services = {};
        g_sim_services = {};
        const std::vector<std::string> before = missing_game_services(true);
        for (const char* m : members) EXPECT_TRUE(names(before, m)) << m;
        install_message_services();
        const std::vector<std::string> after = missing_game_services(true);
        for (const char* m : members) EXPECT_FALSE(names(after, m)) << m;
    }
    EXPECT_NE(g_gui_services.dialog_notice, nullptr);
}

TEST_F(MessageServices, NewsOfEveryTableReachesTheTicker) {
    struct Case {
        const char* name;
        std::function<void()> post;
        std::vector<std::string> queued; // newest first
    } cases[] = {
        {"the world's", [] { world_post_news(MSG_NOT_ENOUGH_MONEY, false); }, {"Not enough money."}},
        {"the simulation's Messages",
         [] { sim_post_news("Messages", MSG_NOT_ENOUGH_MONEY, nullptr, false); },
         {"Not enough money."}},
        {"a technology named in its text",
         [] { sim_post_news("tech", 5, "Escalators", true); },
         {"Research done: Escalators."}},
        {"a %s without its argument", [] { sim_post_news("tech", 5, nullptr, true); }, {"Research done: ."}},
        {"a %% stays one %",
         [] { sim_post_news("tech", 6, "x", true); },
         {"Research is on hold (100% of it)."}},
        {"a text the table lacks posts nothing",
         [] {
             // Three ways to miss: an id absent from Messages, an id absent from an existing
             // table, and a table that does not exist.
             world_post_news(MSG_STORE_OPENED, true);
             sim_post_news("tech", 99, "x", true);
             sim_post_news("NoSuchTable", 5, "x", true);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the queue would still hold the news of the case before.
        free_message_queue();
        c.post();
        EXPECT_EQ(queue_texts(), c.queued);
    }
}

TEST_F(MessageServices, BoxesAndNoticesOpenTheMessageBox) {
    // Starts at a value the box is not expected to return, so the 0 below must come from the call:
    // it is the answer to Esc in a yes/no box.
    i32 answer = 9;
    EXPECT_EQ(
        box_text([] { return world_message_box(MSGBOX_YES_NO, MSG_NOT_ENOUGH_MONEY, nullptr); }, &answer),
        "Not enough money.");
    EXPECT_EQ(answer, 0);
    // With id -1 the box shows the text passed in place of one from the table.
    EXPECT_EQ(box_text([] { return world_message_box(MSGBOX_OK, -1, "A literal text."); }),
              "A literal text.");
    EXPECT_EQ(box_text([] {
                  gui_dialog_notice("That button is off.");
                  return 0;
              }),
              "That button is off.");
}

// The argument fills the first %s and no other. A %% becomes one %, and any other % is copied as
// it stands, so "%d%% %n" with "x" gives "%d% %n". A null text gives an empty string.
TEST_F(MessageServices, NewsTextsNeverReadArgumentsThatAreNotThere) {
    struct Case {
        const char* text;
        const char* arg;
        const char* out;
    } cases[] = {
        {"plain", nullptr, "plain"},
        {"%s done", "It", "It done"},
        {"%s and %s", "a", "a and %s"},
        {"%d%% %n", "x", "%d% %n"},
        {"%", "x", "%"},
        {"", "x", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(format_news_text(c.text, c.arg), c.out) << c.text;
    EXPECT_EQ(format_news_text(nullptr, "x"), "");
}

} // namespace
