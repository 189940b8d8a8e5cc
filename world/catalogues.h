// The catalogues of placeable objects read at start-up from the data folder's Excel tables, the
// world's object operations for tiles and the mall, and their teardown.
#pragma once

#include "engine/platform/types.h"

// The object operations and the placeholder heads of the atrium, entrance, lift and store-object
// catalogues (each only when its list is empty).
void make_catalogue_heads();
// Reads one table of the Excel folder ("lifts.csv") into its catalogue; false when the file cannot
// be opened or is not one of the six tables.
bool load_catalogue_table(const char* name);
// Makes the placeholder heads and reads mapobjects, commods, lifts, atriums, entrances and
// storeObjects in that order. Answers null, or the file name of the first table that could not
// be opened (the catalogues read before it stay loaded).
const char* load_catalogues();
// load_catalogues, ending the program with "Failed to open <table>" when a table is missing.
void load_catalogues_or_exit();
// Deletes every entry of every catalogue and clears the heads.
void free_catalogues();
// Fills g_world_object_ops with the object classes' operations.
void install_object_ops();
