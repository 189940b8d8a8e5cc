// The header of a dialog source's control ids, so that code and tests name controls instead of
// repeating numbers. Each control with a name gets `<DIALOG>_<NAME>`, both upper-cased, with any
// character that cannot be part of an identifier turned into '_'; unnamed controls get none.
// `<DIALOG>_CONTROL_TABLE` lists the named controls as {id, control type} and
// `<DIALOG>_CONTROL_COUNT` counts them (screens/dialog_registry.h holds the built entries to it).
#pragma once

#include "tools/formats/dialog_writer.h"

#include <string>

// The header's text for the dialog entry `dialog_name`; false (with the reason) for a name that
// makes no identifier or two controls whose names make the same one.
bool dialog_ids_header(const DialogSource& dialog, const std::string& dialog_name, std::string& out,
                       std::string& error);
