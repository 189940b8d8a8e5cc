// The text sources of dialog entries (".dialog") and image-list entries (".images").
//
// A dialog source is lines of a keyword and its values; '#' starts a comment; texts are in
// double quotes with the escapes \n \t \\ \" \xHH. The first block describes the dialog, each
// further block one control, in Tab order:
//
//   dialog
//       rect 100 60 600 480          # x y w h, relative to the parent
//       style NOFRAME                # numbers and names joined with '|'
//       backdrop "models/back.hrc"   # optional 3D backdrop
//   button 10                        # control type and id
//       rect 20 20 120 24
//       style 0x01 | NOTAB
//       colours 139 140              # text and back colour ids (0: none)
//       name "ok"                    # gives the constant <DIALOG>_OK (dialog_ids.h)
//       caption "~OK"
//       caption2 "~On"               # caption of state 1 of a multi-state button
//
// Control types and their values: button (caption, caption2), static (text), image (file;
// a static image, style bit 0x01 is set for it), edit (max), scrollbar (range, page), list,
// imagebutton (images: an image-list entry of the same archive), button3d (model), dropdown.
// Style names: HIDDEN, NOTAB, NOINPUT, DISABLED, NOFRAME.
//
// An image-list source names one picture per line, a texture file and the picture's top left:
//
//   values 0 0                       # the list's two values (optional)
//   image "tex/play.tex" 0 0
//
// The list's stored name is the entry's name.
#pragma once

#include "tools/formats/dialog_writer.h"

#include <string>
#include <string_view>

// False with "line N: reason" in error.
bool parse_dialog_source(std::string_view source, DialogSource& out, std::string& error);
bool parse_image_list_source(std::string_view source, ImageListSource& out, std::string& error);
