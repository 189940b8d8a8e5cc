// The .fnt reader on any bytes, and measuring and drawing text with whatever font came of it.
#include "gui/font.h"
#include "gui/text_wrap.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FntImage image;
    if (parse_fnt(data, size, &image, nullptr)) {
        if (image.glyphs.size() != static_cast<size_t>(image.last - image.first) + 1) __builtin_trap();
        if (image.bitmap.size() != static_cast<size_t>(image.width) * image.height) __builtin_trap();
    }
    cFont font(data, size, true);
    static const char text[] = "~Open ~~ \x1b[31mred\x1b[0m x\x1b[3";
    font.text_width(text, -1);
    font.draw_text(10, 10, text, -1, nullptr, nullptr, nullptr, TEXT_CENTRE_X);
    cTextWrap wrap(text, &font, 40, 8, false);
    return 0;
}
