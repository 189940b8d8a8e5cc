// The shopper demographics: the counts, the rows of figures, the procedure and the run.
#include "screens/demo_info_dialog.h"

#include "engine/platform/colour.h"
#include "engine/platform/sound_manager.h"
#include "engine/render/display.h"
#include "engine/render/texture.h"
#include "screens/dialog_registry.h"
#include "sim/people_texture_set.h"
#include "sim/population.h"
#include "sim/shopper.h"
#include "sim/sim.h"
#include "world/world_globals.h"

#include <cstdio>

// Shows the make-up of the living shoppers as rows of small figures, one figure for each ten
// percent. The run loads the backdrop and counts the shoppers once before the modal loop starts,
// so the numbers stay as they were when the dialog opened. While it is open, the procedure paints
// the backdrop first and the figures over it, turning the shared counts into percentages through
// one table of rows. The textures are freed once the loop has ended.
i32 g_shopper_count_by_sex_age[6] = {};
i32 g_shopper_count_by_income[3] = {};
cTexture* g_demoinfo_textures[4] = {};

namespace {

// The backdrop: two tiles across (256, 144) in two rows (256, 244).
constexpr i32 BACKDROP_X[4] = {0, 256, 0, 256};
constexpr i32 BACKDROP_Y[4] = {0, 0, 256, 256};
// Together the tiles cover 256 + 144 = 400 pixels across and 256 + 244 = 500 down.
constexpr i32 BACKDROP_W[4] = {256, 144, 256, 144};
constexpr i32 BACKDROP_H[4] = {256, 256, 244, 244};

// The side view (90 degrees) of the people sets.
constexpr i32 SIDE_VIEW = 2;

// For example, {7, 4, 90, 391} reads income count 7 - 6 = 1 and stands at (90, 391), while {3, 3,
// 112, 78} reads sex-and-age count 3 and uses people set 3.
struct Row {
    i32 count; // index into the sex-and-age counts, or 6 + the income class
    i32 set;   // g_people_sets index
    i32 x, y;  // dialog-relative
};
// Young, adult and senior pairs of male and female rows, then the income rows.
constexpr Row ROWS[9] = {{0, 0, 112, 22},  {3, 3, 112, 78},  {1, 1, 112, 138},
                         {4, 4, 112, 194}, {2, 2, 112, 254}, {5, 5, 112, 312},
                         {6, 4, 90, 353},  {7, 4, 90, 391},  {8, 4, 90, 439}};

// The share is taken within the row's own group, so the six sex-and-age rows add up to 100 and the
// three income rows do so separately. A count of 30 in a group of 120 gives 25.
f32 share(i32 row) {
    const i32 c = ROWS[row].count;
    const i32* counts = c < 6 ? g_shopper_count_by_sex_age : g_shopper_count_by_income;
    const i32 n = c < 6 ? 6 : 3;
    i32 sum = 0;
    for (i32 i = 0; i < n; ++i) sum += counts[i];
    // 0 / 0 is no number, which draws nothing.
    return 100.0f * static_cast<f32>(counts[c < 6 ? c : c - 6]) / static_cast<f32>(sum);
}

} // namespace

void count_shopper_demographics() {
    for (i32& c : g_shopper_count_by_sex_age) c = 0;
    for (i32& c : g_shopper_count_by_income) c = 0;
    for (cListNode* n = g_sims; n; n = n->next) {
        auto* s = static_cast<cSim*>(n);
        if (s->dead() || s->kind != SIM_KIND_SHOPPER) continue;
        const auto* shopper = dynamic_cast<const cShopper*>(s);
        const Demographic* p = shopper ? shopper->profile : nullptr;
        if (!p) continue;
        // Values other than 0 and 1 fall into the last class, which keeps the index within the
        // array.
        ++g_shopper_count_by_income[p->income == 0 ? 0 : p->income == 1 ? 1 : 2];
        // Age picks one of three slots and sex 1 moves it up by 3, so sex 1 with age 1 is counted
        // in slot 4. A profile of another sex counts towards income alone.
        const i32 age = p->age == 0 ? 0 : p->age == 1 ? 1 : 2;
        if (p->sex == 0) ++g_shopper_count_by_sex_age[age];
        if (p->sex == 1) ++g_shopper_count_by_sex_age[3 + age];
    }
}

void draw_demographic_bars(f32 percent, const cPeopleTextureSet* set, i32 x, i32 y) {
    // The negated test also turns away a NaN, which share gives for an empty group; percent <= 0
    // would let it pass.
    if (!set || !g_display || !(percent > 0)) return;
    const PoseEntry* pose = set->pose(SIDE_VIEW, 0);
    if (!pose) return;
    constexpr f32 SIZE = PEOPLE_TEXTURE_SIZE;
    const i32 sx = static_cast<i32>(pose->tex_left * SIZE), sy = static_cast<i32>(pose->tex_top * SIZE);
    const i32 sw = static_cast<i32>(pose->tex_right * SIZE) - sx,
              sh = static_cast<i32>(pose->tex_bottom * SIZE) - sy;
    // A share is at most 100 percent: ten figures fill the row.
    for (i32 figure = 0; figure < DEMO_FIGURES_MAX && percent > 0; ++figure) {
        // At 37 percent, three figures are drawn at full width and the fourth at 0.7 of it. The
        // whole source picture is squeezed into that width, not cut off.
        const i32 w = percent >= 10 ? DEMO_FIGURE_W : static_cast<i32>(percent * 0.1f * DEMO_FIGURE_W);
        if (w > 0) {
            g_display->set_mag_filter(true);
            g_display->draw_sprite_ex(pose->texture, x, y, w, DEMO_FIGURE_H, sx, sy, sw, sh, &g_white, 1);
            g_display->set_mag_filter(false);
        }
        percent -= 10;
        x += DEMO_FIGURE_W;
    }
}

void draw_person_icon_row(f32 percent, i32 x, i32 y) {
    draw_demographic_bars(percent, g_people_sets[4], x, y);
}

// Slots already filled are skipped, so a repeated call does not load over a texture and lose it.
void load_demoinfo_textures() {
    if (!g_display) return;
    char name[64];
    for (i32 i = 0; i < 4; ++i) {
        if (g_demoinfo_textures[i]) continue;
        std::snprintf(name, sizeof name, "tex/info/shopper/demoinfo%d.tex", i + 1);
        g_demoinfo_textures[i] = g_display->load_texture(name, 0, 1);
    }
}

void free_demoinfo_textures() {
    // The loop goes by reference so that the null reaches the array, which lets a later load fill
    // the slot again.
    for (cTexture*& t : g_demoinfo_textures) {
        delete t;
        t = nullptr;
    }
}

bool demoinfoProc(cDialog* dialog, u32 message, intptr_t p1, intptr_t p2) {
    (void)p1;
    switch (message) {
        case GWM_CLOSING:
            if (g_sound) g_sound->play_file("s\\zq_close.wav", 0, g_volume_wav - 10000, 0);
            return true;
        case GWM_KEYDOWN:
            // Esc answers 0, as in every dialog.
            if (p2 == 27) dialog->end_dialog(0);
            return true;
        // A selection of any control closes the dialog, as the control's number is not looked at.
        case GWM_SELECT:
            dialog->end_dialog(1);
            return true;
        case GWM_PAINT:
            if (!g_display) return true;
            for (i32 i = 0; i < 4; ++i)
                if (g_demoinfo_textures[i])
                    g_display->draw_sprite(g_demoinfo_textures[i], dialog->screen_rect.left + BACKDROP_X[i],
                                           dialog->screen_rect.top + BACKDROP_Y[i], BACKDROP_W[i],
                                           BACKDROP_H[i], 0, 0, 0);
            return true;
        case GWM_PAINT_OVER:
            for (i32 r = 0; r < 9; ++r) {
                const i32 x = dialog->screen_rect.left + ROWS[r].x, y = dialog->screen_rect.top + ROWS[r].y;
                if (r >= 6)
                    draw_person_icon_row(share(r), x, y);
                else
                    draw_demographic_bars(share(r), g_people_sets[ROWS[r].set], x, y);
            }
            return true;
        default:
            return false;
    }
}

void run_demo_info_dialog() {
    const DialogRow& row = dialog_row(DIALOG_DEMO_INFO);
    cDialog* dialog = new_dialog(row);
    // Textures and counts must be ready before run_modal, because the painting reads both.
    load_demoinfo_textures();
    count_shopper_demographics();
    dialog->run_modal(row.proc);
    free_demoinfo_textures();
    delete dialog;
}
