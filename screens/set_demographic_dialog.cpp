// The shoppers screen: its population arithmetic, read-outs, money field, procedure and run.
#include "screens/set_demographic_dialog.h"

#include "engine/platform/keys.h"
#include "engine/platform/string_table.h"
#include "screens/dialog_registry.h"
#include "screens/dialog_tip.h"
#include "screens/screen_backdrop.h"
#include "world/world_globals.h"

#include "dialogs/quorvane/SetDemographic.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
// One percent as the single-precision constant it is, widened: 50 percent of 1024 is 511.
constexpr double ONE_PERCENT = 0.01f;

// The order must match DEMOGRAPHIC_SLIDER_STARTS and the indices demographic_counts reads, since
// the procedure sets and reads the sliders by position.
constexpr i32 SLIDERS[5] = {SETDEMOGRAPHIC_MALE_SHARE, SETDEMOGRAPHIC_YOUNG_SHARE, SETDEMOGRAPHIC_ADULT_SHARE,
                            SETDEMOGRAPHIC_LOW_SHARE, SETDEMOGRAPHIC_MIDDLE_SHARE};

ScreenBackdrop g_demographic_backdrop;
cStringTable* g_demographic_tips = nullptr;     // "setDemo", while the dialog is open
std::unique_ptr<cPopulation> g_made_population; // made by OK, until the run hands it on

// The cast truncates, and one percent is slightly under 0.01, so exact results fall one short: 50
// percent of 66 is 32, not 33.
i32 share_of(i32 percent, double whole) {
    return static_cast<i32>(percent * ONE_PERCENT * whole);
}

void show_percent(cDialog* dialog, i32 id, i32 percent) {
    char text[16];
    std::snprintf(text, sizeof text, "%d%%", percent);
    dialog->set_text(id, text);
}

// A share and the share of the rest: the three read-outs of two sliders.
void show_split(cDialog* dialog, i32 first_slider, i32 rest_slider, const i32 (&out)[3]) {
    const i32 first = dialog->value(first_slider);
    const i32 rest = 100 - first;
    const i32 second = share_of(dialog->value(rest_slider), rest);
    show_percent(dialog, out[0], first);
    show_percent(dialog, out[1], second);
    // The last part is what remains, so the three always add up to 100 despite the truncation.
    // With sliders at 34 and 50 they read 34, 32 and 34.
    show_percent(dialog, out[2], rest - second);
}
} // namespace

PopulationCounts demographic_counts(const i32 (&sliders)[5]) {
    // Shares outside 0..100 would make negative counts or more members than there are.
    i32 s[5];
    for (i32 i = 0; i < 5; ++i) s[i] = std::clamp(sliders[i], 0, 100);
    PopulationCounts c{};
    // Only five counts are worked out; women, seniors and high incomes have none here, being the
    // members left over.
    c.males = share_of(s[0], POPULATION_SIZE);
    c.young = share_of(s[1], POPULATION_SIZE);
    // The slider is a share of what the young leave, cut to a whole percent before it is turned
    // into members, so it agrees with the read-out. With 34 and 50: 50 percent of 66 is 32, and 32
    // percent of 1024 is 327.
    c.adults = share_of(share_of(s[2], 100 - s[1]), POPULATION_SIZE);
    c.low = share_of(s[3], POPULATION_SIZE);
    // The same two steps for income: with 33 and 51, 51 percent of 67 is 34, and 34 percent of
    // 1024 is 348.
    c.middle = share_of(share_of(s[4], 100 - s[3]), POPULATION_SIZE);
    return c;
}

// Reading stops at the first character that is no digit: "12abc" gives 12 and "1,000,000" gives 1.
// Negative numbers give 0.
i32 parse_starting_money(const char* text) {
    if (!text) return 0;
    char buffer[DEMOGRAPHIC_MONEY_CHARS + 1];
    // Text longer than 255 characters is cut to fit, and the copy is always terminated.
    std::snprintf(buffer, sizeof buffer, "%s", text);
    char* end = nullptr;
    const long long n = std::strtoll(buffer, &end, 10);
    // strtoll leaves end at the start when it finds no number, as for an empty field or "abc".
    if (end == buffer) return 0;
    // An overflow answers the limit of its sign, which the clamp turns into the range's end.
    if (n <= 0) return 0;
    // The limit is tested in long long, so the cast to i32 cannot overflow.
    return n >= STARTING_MONEY_MAX ? STARTING_MONEY_MAX : static_cast<i32>(n);
}

void show_sex_split(cDialog* dialog) {
    const i32 men = dialog->value(SETDEMOGRAPHIC_MALE_SHARE);
    show_percent(dialog, SETDEMOGRAPHIC_MEN, men);
    show_percent(dialog, SETDEMOGRAPHIC_WOMEN, 100 - men);
}

void show_age_split(cDialog* dialog) {
    show_split(dialog, SETDEMOGRAPHIC_YOUNG_SHARE, SETDEMOGRAPHIC_ADULT_SHARE,
               {SETDEMOGRAPHIC_YOUNG, SETDEMOGRAPHIC_ADULTS, SETDEMOGRAPHIC_SENIORS});
}

void show_income_split(cDialog* dialog) {
    show_split(dialog, SETDEMOGRAPHIC_LOW_SHARE, SETDEMOGRAPHIC_MIDDLE_SHARE,
               {SETDEMOGRAPHIC_LOW, SETDEMOGRAPHIC_MIDDLE, SETDEMOGRAPHIC_HIGH});
}

void load_demographic_textures() {
    g_demographic_backdrop.load("tex/options/demo/demo%d.tex");
}

void free_demographic_textures() {
    g_demographic_backdrop.free();
}

bool SetDemographicProc(cDialog* dialog, u32 message, intptr_t param1, intptr_t param2) {
    switch (message) {
        case GWM_INIT:
            // The sliders are set before the show calls below, which read their values back from
            // the dialog.
            for (i32 i = 0; i < 5; ++i) dialog->set_value(SLIDERS[i], DEMOGRAPHIC_SLIDER_STARTS[i]);
            dialog->set_text(SETDEMOGRAPHIC_MONEY, DEMOGRAPHIC_MONEY_START);
            show_sex_split(dialog);
            show_age_split(dialog);
            show_income_split(dialog);
            if (!g_demographic_tips)
                g_demographic_tips = new (std::nothrow) cStringTable("strings.res", "setDemo");
            // Drops any population not handed on, so a run that ends with Cancel cannot answer
            // with an old one.
            g_made_population.reset();
            return false;
        case GWM_CLOSING:
            delete g_demographic_tips;
            g_demographic_tips = nullptr;
            return false;
        case GWM_CHANGED:
            if (param1 == SETDEMOGRAPHIC_MALE_SHARE) show_sex_split(dialog);
            // Either slider refreshes all three read-outs, because the adults' share is taken from
            // what the young leave.
            if (param1 == SETDEMOGRAPHIC_YOUNG_SHARE || param1 == SETDEMOGRAPHIC_ADULT_SHARE)
                show_age_split(dialog);
            if (param1 == SETDEMOGRAPHIC_LOW_SHARE || param1 == SETDEMOGRAPHIC_MIDDLE_SHARE)
                show_income_split(dialog);
            return false;
        case GWM_KEYDOWN:
            // Esc is recognised by its scan code or by its character, 27; one match is enough.
            if ((param1 & SCAN_MASK) != SCAN_ESCAPE && param2 != 27) return false;
            // Esc goes through the Cancel branch, so both leave the dialog in the same way.
            return SetDemographicProc(dialog, GWM_SELECT, SETDEMOGRAPHIC_CANCEL, 0);
        case GWM_SELECT:
            // Ends without touching g_made_population or g_starting_money; the null population is
            // how the run knows it was not OK.
            if (param1 == SETDEMOGRAPHIC_CANCEL) {
                dialog->end_dialog(DEMOGRAPHIC_END);
                return true;
            }
            if (param1 == SETDEMOGRAPHIC_OK) {
                i32 s[5];
                // Read in SLIDERS order, which gives each value the index demographic_counts
                // expects.
                for (i32 i = 0; i < 5; ++i) s[i] = dialog->value(SLIDERS[i]);
                const PopulationCounts c = demographic_counts(s);
                g_made_population.reset(new (std::nothrow)
                                            cPopulation(c.males, c.young, c.adults, c.low, c.middle));
                g_starting_money = parse_starting_money(dialog->text(SETDEMOGRAPHIC_MONEY).c_str());
                dialog->end_dialog(DEMOGRAPHIC_END);
                return true;
            }
            return false;
        case GWM_PAINT:
            g_demographic_backdrop.draw(dialog->screen_rect.left, dialog->screen_rect.top);
            return true;
        case GWM_TOOLTIP:
            if (cWindow* c = dialog_control_at(dialog, static_cast<i32>(param1), static_cast<i32>(param2)))
                show_dialog_tip(dialog, g_demographic_tips, c->id);
            return true;
        default:
            return false;
    }
}

bool run_set_demographic_dialog(std::unique_ptr<cPopulation>* population) {
    const DialogRow& row = dialog_row(DIALOG_SET_DEMO);
    cDialog* dialog = new_dialog(row);
    load_demographic_textures();
    // The end code is ignored, as it is the same for every way out.
    dialog->run_modal(row.proc);
    free_demographic_textures();
    delete dialog;
    // The move empties the global, so the next run starts without a population and this one has a
    // single owner.
    std::unique_ptr<cPopulation> made = std::move(g_made_population);
    if (!made) return false;
    // With a null argument the new population is deleted on return, and the answer is still true.
    if (population) *population = std::move(made);
    return true;
}
