// A dialog entry and its image lists from arbitrary bytes: the template reader, and the dialog
// built from the first directory record's entry (the controls, image lists and bitmap cache).
#include "engine/platform/bin_file.h"
#include "engine/platform/res_archive.h"
#include "fuzz/fuzz_dir.h"
#include "gui/dialog.h"
#include "gui/dialog_template.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    static const std::string res = fuzz_scratch_path("d.res");
    if (!fuzz_write_file(res, data, size)) return 0;
    if (size < RES_HEADER_SIZE + RES_NAME_SIZE) return 0;
    std::string first(reinterpret_cast<const char*>(data) + RES_HEADER_SIZE,
                      strnlen(reinterpret_cast<const char*>(data) + RES_HEADER_SIZE, RES_NAME_SIZE));
    if (first.empty()) return 0;
    {
        std::unique_ptr<cBinFile> f(res_open_entry(res.c_str(), first.c_str(), nullptr));
        if (!f) return 0; // a missing entry is fatal in the game; nothing to read here
        DialogTemplate t;
        t.read(f.get());
        u32 n = 0;
        for (ControlRecord* r = t.records; r; r = r->next) ++n;
        if (n > t.control_count) std::abort();
    }
    {
        std::unique_ptr<cBinFile> f(res_open_entry(res.c_str(), first.c_str(), nullptr));
        cImageList list;
        list.read(f.get());
        u32 n = 0;
        for (cImageListItem* i = list.items; i; i = i->next) ++n;
        if (n != list.count) std::abort();
    }
    // The whole dialog, without a display: controls, image-list entries of the same archive.
    cDialog* d = new cDialog(nullptr, res.c_str(), first.c_str());
    d->show_modeless(nullptr);
    for (u32 m : {GWM_KEYDOWN, GWM_MOUSEMOVE, GWM_LBUTTONDOWN, GWM_LBUTTONUP}) d->handle_message(m, 9, 13);
    delete d;
    free_image_lists();
    return 0;
}
