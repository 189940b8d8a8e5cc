// The options screens' procedures, runs, backdrops and the volume and colour-depth rules.
#include "screens/options_dialogs.h"

#include "engine/platform/application.h"
#include "engine/platform/files.h"
#include "engine/platform/host/profile.h"
#include "engine/platform/log.h"
#include "engine/platform/sound_manager.h"
#include "engine/platform/string_table.h"
#include "engine/render/display.h"
#include "engine/render/display_mode.h"
#include "engine/render/texture.h"
#include "screens/dialog_registry.h"
#include "screens/dialog_tip.h"
#include "screens/game_runner.h"
#include "screens/master_panel.h"
#include "screens/options_ini.h"
#include "screens/saved_games.h"
#include "sim/game_clock.h"
#include "sim/people_texture_set.h"
#include "world/map.h"
#include "world/world_globals.h"
#include "world/world_services.h"

#include "dialogs/options/DiskOptions.h"
#include "dialogs/options/FullOptions.h"
#include "dialogs/options/SoundOptions.h"
#include "dialogs/options/VideoOptions.h"

#include <algorithm>
#include <cstdio>
#include <new>

// Runs the options screens and applies what the player changes there. run_options_entry sets
// g_full_options, loads the textures and tip strings, runs DiskOptionsProc modally and frees them
// again; the sound and video settings open from inside that run and draw with the same loaded set.
// Both settings change the globals while open and keep a copy taken at GWM_INIT, which Cancel or
// Esc puts back. Their closing goes through end_settings, which writes the options file last,
// after any restoring.
u8 g_full_options = 0;
// The full screen fills all twelve slots, the in-game one only the first four. In this and the two
// arrays below, null means not loaded.
cTexture* g_options_textures[12] = {};
cTexture* g_volume_textures[4] = {};
cTexture* g_video_textures[2] = {};
cStringTable* g_options_strings = nullptr;

namespace {

// The controls both option screens share; the two entries give them the same ids.
static_assert(FULLOPTIONS_LOAD == DISKOPTIONS_LOAD && FULLOPTIONS_AUTOSAVE == DISKOPTIONS_AUTOSAVE &&
                  FULLOPTIONS_SOUND == DISKOPTIONS_SOUND && FULLOPTIONS_VIDEO == DISKOPTIONS_VIDEO &&
                  FULLOPTIONS_CLOSE == DISKOPTIONS_CLOSE,
              "FullOptions and DiskOptions share their ids");
constexpr i32 OPTIONS_CLOSE_OTHER = 500; // a second close id the procedure takes as 1199

// The in-game backdrop: four pieces making 298 x 299.
constexpr i32 DISK_X[4] = {0, 256, 0, 256}, DISK_Y[4] = {0, 0, 256, 256};
constexpr i32 DISK_W[4] = {256, 42, 256, 42}, DISK_H[4] = {256, 256, 43, 43};
// The full backdrop: 4 columns (256, 256, 256, 32) by 3 rows (256, 256, 88) over 800 x 600.
constexpr i32 FULL_W[4] = {256, 256, 256, 32}, FULL_H[3] = {256, 256, 88};
// The sound settings' backdrop: 400 x 300; the video settings': 400 x 135.
constexpr i32 VOLUME_X[4] = {0, 256, 0, 256}, VOLUME_Y[4] = {0, 0, 256, 256};
constexpr i32 VOLUME_W[4] = {256, 144, 256, 144}, VOLUME_H[4] = {256, 256, 44, 44};

// Copies of "SoundOptions" (Wav, Ambient, Music) and "VideoOptions" taken when they open.
struct SoundCopy {
    // The exact volumes, not slider positions: a volume of 8550 shows at position 15, which alone
    // would come back as 8500.
    i32 wav = 0, ambient = 0, music = 0;
    // Set by end_settings when a button or Esc ends the dialog and read at GWM_CLOSING. It starts
    // false, so a dialog closed in another way counts as OK.
    bool cancelled = false;
};
struct VideoCopy {
    // The switches as they were at GWM_INIT. They are needed because each click changes the global
    // at once and also writes the file.
    u8 shadows = 1, grid_lines = 1, multi_floor = 1;
    bool sixteen_bits = false;
    bool cancelled = false;
};
SoundCopy s_sound;
VideoCopy s_video;

// True while a game is in play; then the map's own grid_lines_on counts and g_grid_lines has to
// follow it.
bool game_map() {
    return g_mall && g_map;
}

void load_into(cTexture** slot, const char* pattern, i32 number) {
    // A filled slot is left alone, so loading twice neither leaks nor replaces a texture. Without
    // a display the slot stays null and draw_piece skips it.
    if (*slot || !g_display) return;
    char name[64];
    std::snprintf(name, sizeof name, pattern, number);
    *slot = g_display->load_texture(name, 0, 1);
}

void free_slots(cTexture** slots, i32 n) {
    for (i32 i = 0; i < n; ++i) {
        delete slots[i];
        // The null lets load_into fill the slot on the next opening, and makes a second freeing
        // harmless.
        slots[i] = nullptr;
    }
}

void draw_piece(cTexture* t, i32 x, i32 y, i32 w, i32 h, u32 flags) {
    if (t && g_display) g_display->draw_sprite(t, x, y, w, h, 0, 0, flags);
}

void show_tip(cDialog* dialog, intptr_t x, intptr_t y) {
    cWindow* under = dialog_control_at(dialog, static_cast<i32>(x), static_cast<i32>(y));
    // The control's own id goes along with the options string table to choose the tip. Over an
    // empty part of the dialog nothing is shown.
    if (under) show_dialog_tip(dialog, g_options_strings, under->get_id());
}

void play_close() {
    // The sound manager is given 0 for the loudest and negative values below that, so 10000 is
    // taken off: a volume of 8500 is passed as -1500.
    if (g_sound) g_sound->play("s\\zq_close.wav", 0, g_volume_wav - 10000, 0);
}

void play_test(const char* name, i32 volume) {
    if (g_sound) g_sound->play_file(name, 0, volume - 10000, 0);
}

i32 run_options_entry(DialogId id, bool full) {
    // This and the textures must be in place before run_modal, because painting picks the backdrop
    // by g_full_options and draws from the slots.
    g_full_options = full ? 1 : 0;
    load_options_textures(full);
    const DialogRow& row = dialog_row(id);
    cDialog* dialog = new_dialog(row);
    const i32 result = dialog->run_modal(row.proc);
    // Freed only after the modal run returns, since sound and video settings opened from this
    // screen use the textures and strings until then.
    free_options_textures();
    delete dialog;
    return result;
}

// What the sound and video settings share: OK, Cancel and Esc end the dialog, Cancel and Esc
// marking it cancelled; its closing calls close with that mark and then writes the options
// file. True when the message was one of these.
bool end_settings(cDialog* dialog, u32 msg, intptr_t p1, intptr_t p2, i32 ok_id, i32 cancel_id,
                  bool& cancelled, void (*close)(cDialog* dialog, bool cancelled)) {
    switch (msg) {
        case GWM_KEYDOWN:
            // The key code comes in p2, and 27 is Esc. It is turned into a press of Cancel and
            // falls through, so both take the same path.
            if (p2 != 27) return false;
            p1 = cancel_id;
            [[fallthrough]];
        case GWM_SELECT:
            if (p1 != ok_id && p1 != cancel_id) return false;
            // Must be set before end_dialog, because the closing message reads it to decide
            // between keeping and restoring.
            cancelled = p1 == cancel_id;
            dialog->end_dialog(1);
            return true;
        case GWM_CLOSING:
            // First close settles the globals, then the file is written from them. In the other
            // order a cancelled change would stay in the file.
            close(dialog, cancelled);
            write_options_ini();
            return true;
        default:
            return false;
    }
}

void close_sound(cDialog* dialog, bool cancelled) {
    if (cancelled) {
        g_volume_wav = s_sound.wav;
        g_volume_ambient = s_sound.ambient;
        g_volume_music = s_sound.music;
    } else {
        // OK reads the sliders once more, so the stored volumes are multiples of 100: a volume of
        // 8550 left untouched at position 15 becomes 8500.
        g_volume_wav = slider_volume(dialog->value(SOUNDOPTIONS_WAV));
        g_volume_ambient = slider_volume(dialog->value(SOUNDOPTIONS_AMBIENT));
        g_volume_music = slider_volume(dialog->value(SOUNDOPTIONS_MUSIC));
    }
}

void close_video(cDialog* dialog, bool cancelled) {
    (void)dialog;
    // OK has nothing left to do, since each click has already set its global and the depth button
    // has written the file.
    if (!cancelled) return;
    g_grid_lines = s_video.grid_lines;
    // The map has to be put back as well: write_options_ini runs next and copies the map's switch
    // over g_grid_lines, which would otherwise save the cancelled value.
    if (game_map()) g_map->grid_lines_on = g_grid_lines;
    g_shadows = s_video.shadows;
    // The depth has no global and lives only in the file, so it is restored by writing it: 2 for
    // 16 bits, 4 for 32.
    write_video_depth(s_video.sixteen_bits ? 2 : 4);
    g_multi_floor_render = s_video.multi_floor;
}

// The depth the next start takes: the file's choice when it holds 16 or 32 bits, else the
// display in use. A 16-bit choice kept with OK shows again and a later Cancel keeps it.
bool next_start_sixteen_bits() {
    const i32 depth =
        g_base_dir && *g_base_dir ? profile_get_int("VidOptions", "Depth", 0, options_ini_path().c_str()) : 0;
    // Any other number, including the 0 used for a missing entry or base directory, falls through
    // to the display's own format. Without a display the answer is 32 bits.
    if (depth == 2 || depth == 4) return depth == 2;
    return g_display && g_display->get_pixel_format() == PIXEL_FORMAT_16;
}

// Loads no textures itself; the dialogs draw with those of the options screen they are opened
// from.
void run_sub_dialog(DialogId id) {
    const DialogRow& row = dialog_row(id);
    cDialog* dialog = new_dialog(row);
    dialog->run_modal(row.proc);
    delete dialog;
}

} // namespace

i32 volume_slider_position(i32 volume) {
    // The slider runs against the volume: 10000 gives 0, 8500 gives 15 and 0 gives 100. The
    // division drops the remainder, so 8599 also gives 15, and the clamp catches volumes such as
    // 12000, which would give -20.
    return std::clamp(100 - volume / 100, 0, 100);
}

i32 slider_volume(i32 position) {
    // The way back from a position: 15 gives 10000 - 1500 = 8500. Together with
    // volume_slider_position it returns multiples of 100 within 0..10000 unchanged.
    return 10000 - 100 * std::clamp(position, 0, 100);
}

i32 video_depth_for_state(i32 state, const DisplayModeInfo* modes, i32 count) {
    bool has16 = false, has32 = false;
    // A null list or a count of 0 skips the loop and gives 0 for either state. The search stops
    // early once both depths have been found.
    for (i32 i = 0; modes && i < count && !(has16 && has32); ++i) {
        if (modes[i].width != 800 || modes[i].height != 600) continue;
        if (modes[i].pixel_format == PIXEL_FORMAT_16) has16 = true;
        if (modes[i].pixel_format == PIXEL_FORMAT_32) has32 = true;
    }
    if (state == 1) return has16 ? 2 : 0;
    return has32 ? 4 : 0;
}

bool write_video_depth(i32 depth) {
    // False here means that there is no base directory and so no file to write; otherwise the
    // answer is that of the write.
    if (!g_base_dir || !*g_base_dir) return false;
    return write_profile_int("VidOptions", "Depth", depth, options_ini_path().c_str());
}

void load_options_textures(bool full) {
    // Opened only once; free_options_textures sets the pointer back to null so that the next
    // opening makes a new one.
    if (!g_options_strings) g_options_strings = new (std::nothrow) cStringTable("strings.res", "options");
    if (full)
        for (i32 i = 0; i < 12; ++i) load_into(&g_options_textures[i], "tex/Options/fullopt%d.tex", i + 1);
    else
        for (i32 i = 0; i < 4; ++i) load_into(&g_options_textures[i], "tex/Options/options%d.tex", i + 1);
    // Loaded with either screen, because both have the buttons that open the sound and video
    // settings.
    for (i32 i = 0; i < 4; ++i) load_into(&g_volume_textures[i], "tex/Options/volctrl%d.tex", i + 1);
    for (i32 i = 0; i < 2; ++i) load_into(&g_video_textures[i], "tex/Options/video/vidopt%d.tex", i + 1);
}

void free_options_textures() {
    delete g_options_strings;
    g_options_strings = nullptr;
    // Clears all twelve slots whichever screen ran; after the in-game one the last eight are null,
    // and deleting null does nothing.
    free_slots(g_options_textures, 12);
    free_slots(g_volume_textures, 4);
    free_slots(g_video_textures, 2);
}

void draw_disk_options_backdrop(i32 x, i32 y) {
    for (i32 i = 0; i < 4; ++i)
        draw_piece(g_options_textures[i], x + DISK_X[i], y + DISK_Y[i], DISK_W[i], DISK_H[i], 1);
}

void draw_full_options_backdrop(i32 x, i32 y) {
    // The steps add the size of the piece just drawn before the index moves on, so the order
    // inside each step matters. Row 1, column 3 is slot 7, drawn at x + 768, y + 256 with 32 x
    // 256.
    for (i32 r = 0, top = y; r < 3; top += FULL_H[r], ++r)
        for (i32 c = 0, left = x; c < 4; left += FULL_W[c], ++c)
            draw_piece(g_options_textures[r * 4 + c], left, top, FULL_W[c], FULL_H[r], 0);
}

bool DiskOptionsProc(cDialog* dialog, u32 msg, intptr_t p1, intptr_t p2) {
    switch (msg) {
        case GWM_INIT:
            dialog->set_value(DISKOPTIONS_AUTOSAVE, g_autosave ? 1 : 0);
            return true;
        case GWM_CLOSING:
            play_close();
            return true;
        case GWM_PAINT:
            // One procedure serves both screens, and the backdrop is the only thing here that
            // depends on which of them is open.
            if (g_full_options)
                draw_full_options_backdrop(dialog->screen_rect.left, dialog->screen_rect.top);
            else
                draw_disk_options_backdrop(dialog->screen_rect.left, dialog->screen_rect.top);
            return true;
        case GWM_TOOLTIP:
            show_tip(dialog, p1, p2);
            return true;
        // Leaves this switch for the one below, which goes by the id of the pressed control.
        case GWM_SELECT:
            break;
        default:
            return false;
    }
    switch (p1) {
        case DISKOPTIONS_SAVE:
            // The screen stays open after a save, whether it was written or not.
            run_save_game();
            return true;
        case DISKOPTIONS_LOAD:
            // Only a game that reads ends the screen; the front end then loads it.
            if (choose_game_to_load()) dialog->end_dialog(DISKOPTIONS_LOAD);
            return true;
        case DISKOPTIONS_AUTOSAVE:
            // Takes effect and is written to the file at once; this screen has no Cancel that
            // would put it back.
            g_autosave = g_autosave ? 0 : 1;
            dialog->set_value(DISKOPTIONS_AUTOSAVE, g_autosave);
            write_options_ini();
            return true;
        case DISKOPTIONS_QUIT:
            // The screen ends only when quit_to_menu agrees; otherwise the player stays in the
            // options.
            if (quit_to_menu()) dialog->end_dialog(DISKOPTIONS_QUIT);
            return true;
        case DISKOPTIONS_SOUND:
            // Runs inside this dialog's own modal run, so the player comes back to the options
            // screen afterwards.
            run_sound_options_dialog();
            return true;
        case DISKOPTIONS_VIDEO:
            run_video_options_dialog();
            return true;
        case DISKOPTIONS_CLOSE:
        case OPTIONS_CLOSE_OTHER:
            // Both close ids end with the same value, so callers have a single one to test for.
            dialog->end_dialog(DISKOPTIONS_CLOSE);
            return true;
        default:
            cLog::printf(
                g_app ? g_app->log : nullptr,
                "invalid param1 in GWM_SELECT in DiskOptionsProc()\r\nmsg: %d, param1: %ld, param2: %ld\r\n",
                static_cast<int>(GWM_SELECT), static_cast<long>(p1), static_cast<long>(p2));
            return false;
    }
}

bool SoundOptionsProc(cDialog* dialog, u32 msg, intptr_t p1, intptr_t p2) {
    // Goes first and takes OK, Cancel, Esc and the closing message; the switch below sees only
    // what is left.
    if (end_settings(dialog, msg, p1, p2, SOUNDOPTIONS_OK, SOUNDOPTIONS_CANCEL, s_sound.cancelled,
                     close_sound))
        return true;
    switch (msg) {
        case GWM_INIT:
            // The copy is taken before the sliders are set, while the globals still hold the exact
            // volumes. It also clears the cancelled mark of an earlier visit.
            s_sound = SoundCopy{g_volume_wav, g_volume_ambient, g_volume_music, false};
            dialog->set_value(SOUNDOPTIONS_WAV, volume_slider_position(g_volume_wav));
            dialog->set_value(SOUNDOPTIONS_AMBIENT, volume_slider_position(g_volume_ambient));
            dialog->set_value(SOUNDOPTIONS_MUSIC, volume_slider_position(g_volume_music));
            return true;
        case GWM_CHANGED:
            // Applied at once, so that a test sound already plays at the new volume.
            if (p1 == SOUNDOPTIONS_WAV)
                g_volume_wav = slider_volume(dialog->value(SOUNDOPTIONS_WAV));
            else if (p1 == SOUNDOPTIONS_AMBIENT)
                g_volume_ambient = slider_volume(dialog->value(SOUNDOPTIONS_AMBIENT));
            else if (p1 == SOUNDOPTIONS_MUSIC)
                g_volume_music = slider_volume(dialog->value(SOUNDOPTIONS_MUSIC));
            else
                return false;
            return true;
        case GWM_SELECT:
            switch (p1) {
                case SOUNDOPTIONS_TEST_AMBIENT:
                    // Each test button plays at the volume of its own slider, which GWM_CHANGED
                    // has already stored in the global.
                    play_test("s\\zq_boo.wav", g_volume_ambient);
                    return true;
                case SOUNDOPTIONS_TEST_MUSIC:
                    play_test("s\\zq_cash.wav", g_volume_music);
                    return true;
                case SOUNDOPTIONS_TEST_WAV:
                    play_test("s\\zq_bravo.wav", g_volume_wav);
                    return true;
                default:
                    return false;
            }
        case GWM_PAINT:
            for (i32 i = 0; i < 4; ++i)
                draw_piece(g_volume_textures[i], dialog->screen_rect.left + VOLUME_X[i],
                           dialog->screen_rect.top + VOLUME_Y[i], VOLUME_W[i], VOLUME_H[i], 0);
            return true;
        case GWM_TOOLTIP:
            show_tip(dialog, p1, p2);
            return true;
        default:
            return false;
    }
}

bool VideoOptionsProc(cDialog* dialog, u32 msg, intptr_t p1, intptr_t p2) {
    if (end_settings(dialog, msg, p1, p2, VIDEOOPTIONS_OK, VIDEOOPTIONS_CANCEL, s_video.cancelled,
                     close_video))
        return true;
    switch (msg) {
        case GWM_INIT:
            // The map's switch is fetched before the copy is taken, so that the button and a later
            // Cancel both go by what the game shows.
            if (game_map()) g_grid_lines = g_map->grid_lines_on;
            s_video =
                VideoCopy{g_shadows, static_cast<u8>(g_grid_lines ? 1 : 0),
                          static_cast<u8>(g_multi_floor_render ? 1 : 0), next_start_sixteen_bits(), false};
            // These three buttons are reversed: state 1 means the feature is off. With g_shadows
            // at 1 the button is set to 0. The depth button is not reversed; its state 1 stands
            // for 16 bits.
            dialog->set_value(VIDEOOPTIONS_FLOORS, g_multi_floor_render == 0);
            dialog->set_value(VIDEOOPTIONS_GRID, g_grid_lines == 0);
            dialog->set_value(VIDEOOPTIONS_SHADOWS, g_shadows == 0);
            dialog->set_value(VIDEOOPTIONS_DEPTH, s_video.sixteen_bits ? 1 : 0);
            return true;
        case GWM_SELECT:
            switch (p1) {
                case VIDEOOPTIONS_FLOORS:
                    g_multi_floor_render = g_multi_floor_render ? 0 : 1;
                    // The button is set from the global after the flip, so its state cannot drift
                    // from the switch it shows.
                    dialog->set_value(VIDEOOPTIONS_FLOORS, g_multi_floor_render == 0);
                    write_options_ini();
                    return true;
                case VIDEOOPTIONS_GRID:
                    g_grid_lines = g_grid_lines ? 0 : 1;
                    if (game_map()) {
                        // The map must change before write_options_ini, which reads the switch
                        // back from it; with only the global flipped, the old value would be
                        // saved. The lines are then built anew for the new setting.
                        g_map->grid_lines_on = g_grid_lines;
                        g_map->build_grid_lines();
                    }
                    dialog->set_value(VIDEOOPTIONS_GRID, g_grid_lines == 0);
                    write_options_ini();
                    return true;
                case VIDEOOPTIONS_SHADOWS:
                    g_shadows = g_shadows ? 0 : 1;
                    dialog->set_value(VIDEOOPTIONS_SHADOWS, g_shadows == 0);
                    write_options_ini();
                    return true;
                case VIDEOOPTIONS_DEPTH: {
                    // Only the next start takes the depth; a depth the display cannot offer at
                    // 800x600 is not written, and the file keeps the one it had.
                    const i32 depth = video_depth_for_state(dialog->value(VIDEOOPTIONS_DEPTH),
                                                            g_display_modes, g_display_mode_count);
                    // A depth of 0 means that the mode list lacks 800x600 at the wanted depth.
                    if (depth) write_video_depth(depth);
                    return true;
                }
                default:
                    return false;
            }
        case GWM_PAINT:
            // Two pieces side by side, 256 + 144 = 400 wide.
            draw_piece(g_video_textures[0], dialog->screen_rect.left, dialog->screen_rect.top, 256, 135, 0);
            draw_piece(g_video_textures[1], dialog->screen_rect.left + 256, dialog->screen_rect.top, 144, 135,
                       0);
            return true;
        case GWM_TOOLTIP:
            show_tip(dialog, p1, p2);
            return true;
        default:
            return false;
    }
}

i32 run_full_options_dialog(bool full) {
    // The flag picks both the dialog row and the backdrop, so the two always match.
    return run_options_entry(full ? DIALOG_FULL_OPTIONS : DIALOG_DISK_OPTIONS, full);
}

i32 run_disk_options_dialog(bool full) {
    return run_options_entry(full ? DIALOG_FULL_OPTIONS : DIALOG_DISK_OPTIONS, full);
}

void run_panel_options() {
    // A game chosen to load ends the game in play, and the front end starts the loaded one.
    if (run_disk_options_dialog(false) == DISKOPTIONS_LOAD) g_game_result = -1;
}

void run_sound_options_dialog() {
    run_sub_dialog(DIALOG_SOUND_OPTIONS);
}

void run_video_options_dialog() {
    run_sub_dialog(DIALOG_VIDEO_OPTIONS);
}
