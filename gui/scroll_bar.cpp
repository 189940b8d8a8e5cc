// Scroll bars: arrows, track paging with repeat, thumb dragging, keys and the wheel.
#include "gui/scroll_bar.h"

#include "engine/platform/host/clock.h"
#include "engine/platform/keys.h"
#include "engine/render/display.h"
#include "engine/render/texture.h"
#include "gui/dispatch.h"
#include "gui/image_button.h"

#include <algorithm>
#include <cstdlib>

// Scroll bars keep a position from 0 to range - 1 and derive the thumb's place from it. Keys,
// wheel, arrows, track presses and drags all end in scroll_by(), which clamps the move and tells
// the parent only when the position changes. The two arrows are child buttons that report back to
// the bar through handle_message(). Their pictures and the thumb's are shared by all bars: the
// first bar made with a display loads them, and free_scroll_bar_textures() drops them after the
// last.
ScrollBarTextures g_scroll_textures;

namespace {
// The style bits an arrow takes over from its bar.
constexpr u32 WINDOW_BITS = 0xFD000000;

void load_shared() {
    ScrollBarTextures& t = g_scroll_textures;
    // Without a display nothing is marked as loaded, so a later bar tries again.
    if (t.loaded || !g_display) return;
    t.up = g_display->load_texture("tex/up.tex", 0, 1);
    t.down = g_display->load_texture("tex/down.tex", 0, 1);
    t.right = g_display->load_texture("tex/right.tex", 0, 1);
    t.left = g_display->load_texture("tex/left.tex", 0, 1);
    t.htab = g_display->load_texture("tex/htab.tex", 0, 1);
    t.vtab = g_display->load_texture("tex/vtab.tex", 0, 1);
    t.loaded = 1;
}

// One texture holds an arrow's four looks side by side, so look 2 starts 2 * SCROLL_BUTTON from
// the left.
void arrow_looks(cImageButton* b, cTexture* t) {
    for (u32 i = 0; i < 4; ++i) b->set_state_image(i, t, static_cast<i32>(i) * SCROLL_BUTTON, 0);
    b->set_image_size(SCROLL_BUTTON, SCROLL_BUTTON);
}
} // namespace

// Call this once no bar is left, as the arrows were given these pointers. Resetting the whole
// record also clears its loaded mark, so a bar made later loads the pictures afresh.
void free_scroll_bar_textures() {
    ScrollBarTextures& t = g_scroll_textures;
    for (cTexture* x : {t.up, t.down, t.right, t.left, t.htab, t.vtab}) delete x;
    t = ScrollBarTextures();
}

cScrollBar::cScrollBar(cWindow* parent_window, i32 id_, i32 x_, i32 y_, i32 w_, i32 h_, u32 style_,
                       Vector3 text, Vector3 back, i32 range_, i32 page_)
    : cWindow(parent_window, id_, x_, y_, w_, h_, style_, text, back) {
    // Must come before arrow_looks(), which hands these textures to the arrows.
    load_shared();
    bool framed = !(style & GWS_NOFRAME);
    i32 e = framed ? 4 : 0;
    if (horizontal()) {
        // Room for two arrows and a thumb, plus 2 pixels of frame at either end. A smaller size
        // asked for is raised, so the bar can be larger than its caller wanted.
        w = std::max(w, 3 * SCROLL_BUTTON + e);
        h = std::max(h, SCROLL_BUTTON + e);
    } else {
        h = std::max(h, 3 * SCROLL_BUTTON + e);
        w = std::max(w, SCROLL_BUTTON + e);
    }
    range = range_ > 0 ? range_ : 1;
    first_arrow = new cImageButton(SCROLL_FIRST_ARROW);
    second_arrow = new cImageButton(SCROLL_SECOND_ARROW);
    i32 x2, y2;
    if (horizontal()) {
        w = std::max(w, 64);
        h = std::max(h, 16);
        // The second arrow sits at the far end, inside the frame: a framed bar 100 wide puts it at
        // 82, an unframed one at 84.
        x2 = framed ? w - 18 : w - 16;
        y2 = framed ? 2 : 0;
        arrow_looks(first_arrow, g_scroll_textures.left);
        arrow_looks(second_arrow, g_scroll_textures.right);
    } else {
        h = std::max(h, 64);
        w = std::max(w, 16);
        x2 = framed ? 2 : 0;
        y2 = framed ? h - 18 : h - 16;
        arrow_looks(first_arrow, g_scroll_textures.up);
        arrow_looks(second_arrow, g_scroll_textures.down);
    }
    i32 f = framed ? 2 : 0;
    cImageButton* arrows[2] = {first_arrow, second_arrow};
    const i32 pos[2][2] = {{f, f}, {x2, y2}};
    for (int i = 0; i < 2; ++i) {
        cImageButton* a = arrows[i];
        a->x = pos[i][0];
        a->y = pos[i][1];
        a->w = a->h = SCROLL_BUTTON;
        a->style = (style & WINDOW_BITS) | GWS_CONTROL;
        add_child(a);
    }
    // The size may have been raised since the base constructor ran, and hit tests and drawing go
    // by screen_rect.
    update_screen_rect();
    page = page_;
    position = 0;
    thumb_offset = SCROLL_BUTTON;
}

cScrollBar::~cScrollBar() {
    delete first_arrow;
    delete second_arrow;
}

// The thumb travels the length less two arrows and itself. Position 0 puts it right behind the
// first arrow and range - 1 right before the second; with 100 pixels of travel and a range of 11,
// position 5 adds 50. A range of 1 leaves it at the start and avoids dividing by zero.
void cScrollBar::update_thumb() {
    thumb_offset = SCROLL_BUTTON;
    // In 64 bits: a tall bar times a position beyond about 65,000 leaves 32.
    if (range > 1)
        thumb_offset += static_cast<i32>(i64(length() - 3 * SCROLL_BUTTON) * position / (range - 1));
}

// The parent gets the bar's id and its position, so the position must be up to date before this is
// called.
void cScrollBar::notify_parent(u32 msg) {
    if (parent) parent->handle_message(msg, id, position);
}

void cScrollBar::scroll_by(i32 delta) {
    i32 old = position;
    // Clamped in 64 bits, so a huge step can't overflow: from 8 in a range of 10, a step of 5
    // stops at 9.
    i32 n = static_cast<i32>(std::max<i64>(std::min<i64>(i64(position) + delta, range - 1), 0));
    if (n == position) return;
    position = n;
    update_thumb();
    if (old != -1) notify_parent(GWM_CHANGED);
}

// Here p is the pointer and o the bar's start, both along the bar on the screen. Between the first
// arrow and the thumb it pages back, between the thumb and the second arrow forward. Over the
// thumb it does nothing, so repeated paging stops once the thumb has reached the pointer.
void cScrollBar::page_track(i32 p, i32 o) {
    i32 s = SCROLL_BUTTON, t = thumb_offset, l = length();
    if (p > o + s && p < o + t)
        scroll_by(-page);
    else if (p > o + t + s && p < o + l - s)
        scroll_by(page);
}

intptr_t cScrollBar::handle_message(u32 msg, intptr_t p1, intptr_t p2) {
    switch (msg) {
        case GWM_KEYDOWN: {
            // Enter moves nothing; it passes the present position to the parent as a choice.
            if (p2 == 13) {
                notify_parent(GWM_SELECT);
                return 1;
            }
            // A key that carries a character is left to others; the scan codes below count only
            // when p2 is 0.
            if (p2 != 0) return 0;
            bool ctrl = (p1 & MOD_CTRL) != 0;
            // Ctrl turns the up and down keys into page steps; left and right stay at one.
            i32 vstep = ctrl ? page : 1;
            i32 delta = 0;
            bool handled = true;
            switch (p1 & SCAN_MASK) {
                case SCAN_HOME:
                    delta = -position;
                    break;
                case SCAN_UP:
                    // Arrow keys across the bar's direction stay unhandled, so the caller can use
                    // them for something else.
                    if (horizontal())
                        handled = false;
                    else
                        delta = -vstep;
                    break;
                case SCAN_PAGE_UP:
                    delta = -page;
                    break;
                case SCAN_LEFT:
                    if (!horizontal())
                        handled = false;
                    else
                        delta = -1;
                    break;
                case SCAN_RIGHT:
                    if (!horizontal())
                        handled = false;
                    else
                        delta = 1;
                    break;
                case SCAN_END:
                    delta = range - 1 - position;
                    break;
                case SCAN_DOWN:
                    if (horizontal())
                        handled = false;
                    else
                        delta = vstep;
                    break;
                case SCAN_PAGE_DOWN:
                    delta = page;
                    break;
                default:
                    handled = false;
            }
            if (!handled) return 0;
            // The page is a step as well: a bar without one leaves the page keys to the dialog.
            i32 scan = static_cast<i32>(p1 & SCAN_MASK);
            if ((scan == SCAN_UP || scan == SCAN_DOWN) && vstep == 0) return 0;
            if ((scan == SCAN_PAGE_UP || scan == SCAN_PAGE_DOWN) && page == 0) return 0;
            scroll_by(delta);
            return 1;
        }
        case GWM_MOUSEMOVE:
        case GWM_LBUTTONDOWN:
        case GWM_LBUTTONUP:
        case GWM_LBUTTONDBLCLK: {
            i32 px = static_cast<i32>(p1), py = static_cast<i32>(p2);
            i32 o = horizontal() ? screen_rect.left : screen_rect.top;
            i32 p = horizontal() ? px : py;
            i32 s = SCROLL_BUTTON, l = length();
            bool captured = g_capture_window == this;
            // The button is up, wherever it is: a release over an arrow (which takes the
            // message) must end a track press too, or later moves over the track would page.
            if (msg == GWM_LBUTTONUP) repeat_time = 0xffffffffu;
            if (!captured) {
                // The ends belong to the arrows, but not during a drag: the captured bar keeps the
                // pointer even when it runs past them.
                if (p <= o + s) return first_arrow->handle_message(msg, p1, p2);
                if (p >= o + l - s) return second_arrow->handle_message(msg, p1, p2);
            }
            if (msg == GWM_LBUTTONDOWN || msg == GWM_LBUTTONDBLCLK) {
                i32 t = thumb_offset;
                if ((p > o + s && p < o + t) || (p > o + t + s && p < o + l - s)) {
                    page_track(p, o);
                    // Set one interval ahead, so the first repeat waits longer. The test under
                    // GWM_MOUSEMOVE wants more than one interval between now and this time, so a
                    // press at T repeats only after T + 2 * SCROLL_REPEAT_MS, and later repeats
                    // need just over one interval.
                    repeat_time = host_time_ms() + SCROLL_REPEAT_MS;
                    return 1;
                }
                // A press off the track is on the thumb: the bar takes the capture and goes
                // straight on to the drag code below, so the thumb centres on the pointer at once.
                take_capture();
                captured = true;
            }
            if (msg == GWM_LBUTTONUP) {
                repeat_time = 0xffffffffu;
                release_capture();
                return 1;
            }
            if (captured && g_capture_window == this) {
                i32 span = l - 3 * s;
                // Keeps the division below from being by zero on a bar with no room to travel.
                if (span < 1) span = 1;
                // Half a button is taken off so that the pointer holds the thumb's middle, and one
                // more for the first arrow. With a span of 100 and a range of 11, 50 pixels along
                // gives 550 / 100 = 5; at 100 pixels the result is 11, which the clamp brings back
                // to 10.
                i64 target = i64(p - s / 2 - s - o) * range / span;
                target = std::clamp<i64>(target, 0, std::max(range - 1, 0));
                // Goes through scroll_by() as a difference, so a move within the same position
                // sends the parent nothing.
                scroll_by(static_cast<i32>(target) - position);
                return 1;
            }
            if (msg == GWM_MOUSEMOVE) {
                if (!track_repeating()) return 0;
                u32 now = host_time_ms();
                // The signed difference also works while repeat_time still lies ahead of now, as
                // it does right after the press.
                if (std::abs(static_cast<i32>(now - repeat_time)) <= static_cast<i32>(SCROLL_REPEAT_MS))
                    return 0;
                repeat_time = now;
                page_track(p, o);
                return 1;
            }
            return 1;
        }
        case GWM_MOUSEWHEEL:
            // One wheel notch is 120 and moves one position, with a positive turn going towards 0:
            // 240 moves back by 2. Less than a full notch divides to 0 and moves nothing.
            scroll_by(-static_cast<i32>(p1 / 120));
            return 1;
        case GWM_INIT:
            position = 0;
            thumb_offset = SCROLL_BUTTON;
            return 1;
        case GWM_SELECT:
        case GWM_CHANGED:
            // These come from the bar's own arrows, told apart by the id in p1. Each becomes one
            // step, which then reaches the parent under the bar's id.
            if (p1 == SCROLL_FIRST_ARROW) {
                scroll_by(-1);
                return 1;
            }
            if (p1 == SCROLL_SECOND_ARROW) {
                scroll_by(1);
                return 1;
            }
            return 0;
        case GWM_SETFOCUS:
            style |= GWS_HAS_FOCUS;
            first_arrow->handle_message(msg, 0, 0);
            second_arrow->handle_message(msg, 0, 0);
            return 1;
        case GWM_ACTIVATE:
            // A nonzero p1 goes to the base class; zero is treated just like losing the focus.
            if (p1 != 0) return cWindow::handle_message(msg, p1, p2);
            [[fallthrough]];
        case GWM_KILLFOCUS: {
            // Read before the bit is cleared below, because the answer tells whether the bar had
            // the focus.
            bool had = (style & GWS_HAS_FOCUS) != 0;
            first_arrow->handle_message(msg, 0, 0);
            second_arrow->handle_message(msg, 0, 0);
            // Ends a drag or a repeating track press, which must not go on without the focus.
            release_capture();
            repeat_time = 0xffffffffu;
            style &= ~GWS_HAS_FOCUS;
            return had ? 1 : 0;
        }
        case GWM_ENABLE:
        case GWM_DISABLE:
            cWindow::handle_message(msg, p1, p2);
            first_arrow->handle_message(msg, 1, 0);
            second_arrow->handle_message(msg, 1, 0);
            return 1;
        case GWM_SHOW:
            cWindow::handle_message(msg, p1, p2);
            first_arrow->handle_message(msg, p1, p2);
            second_arrow->handle_message(msg, p1, p2);
            return 0;
        case GWM_MOVE:
            return cWindow::handle_message(msg, p1, p2);
        case GWM_SIZE:
            return 0;
        case GWM_GETVALUE:
            return position;
        case GWM_SETVALUE: {
            // Clamped like a user's move, but the parent isn't told, so it can set the position
            // from its own GWM_CHANGED handler without being called again.
            i32 n = std::max(std::min(static_cast<i32>(p1), range - 1), 0);
            position = n;
            update_thumb();
            return 1;
        }
        case GWM_SETDATA:
            // A range of 0 or less is one position: a negative range would leave the position
            // negative.
            range = p1 > 0 ? static_cast<i32>(p1) : 1;
            page = static_cast<i32>(p2);
            if (position < range) {
                update_thumb();
            } else {
                // The range shrank below the position: with position 12 and a new range of 5 it
                // becomes 4. The parent is told, since its view has to follow.
                position = range - 1;
                update_thumb();
                notify_parent(GWM_CHANGED);
            }
            return 1;
        default:
            return cWindow::handle_message(msg, p1, p2);
    }
}

// Where update_thumb() gives the offset for hit tests, this gives the place to draw, relative to
// the bar and clear of the frame. The frame takes f from both ends of the travel, so the last
// position ends one button and f before the bar's end.
void cScrollBar::thumb_position(i32* tx, i32* ty) {
    i32 f = (style & GWS_NOFRAME) ? 0 : 2;
    i32 along = SCROLL_BUTTON + f;
    if (range > 1)
        along += static_cast<i32>(i64(length() - 3 * SCROLL_BUTTON - 2 * f) * position / (range - 1));
    if (horizontal()) {
        *tx = along;
        *ty = f;
    } else {
        *tx = f;
        *ty = along;
    }
}

void cScrollBar::draw_self() {
    if ((style & GWS_HIDDEN) || !g_display) return;
    if (!(style & GWS_NOFRAME)) {
        g_display->draw_frame(&screen_rect, &light_colour, &dark_colour, 0);
        g_display->draw_frame(&screen_rect, &light_colour, &dark_colour, -1);
    }
    cTexture* t = horizontal() ? g_scroll_textures.htab : g_scroll_textures.vtab;
    if (!t) return;
    // The first match wins: the style bit 0x20000000 goes before the capture, and the capture
    // before the focus.
    i32 look = (style & 0x20000000) ? 3 : g_capture_window == this ? 2 : (style & GWS_HAS_FOCUS) ? 1 : 0;
    // The thumb's four looks lie side by side, each a quarter of the texture: in one 64 wide, look
    // 2 starts at 32.
    i32 qw = static_cast<i32>(t->get_width()) / 4, th = static_cast<i32>(t->get_height());
    i32 tx, ty;
    thumb_position(&tx, &ty);
    g_display->draw_sprite(t, screen_rect.left + tx, screen_rect.top + ty, qw, th, look * qw, 0, 1);
}
