// Stores on the grid: the site test, placing (a department store below the top floor gets its
// upper parts), the demolition tool's removal, their undo, and department stores growing into a
// new top floor or leaving one that goes.
#pragma once

#include "engine/platform/types.h"

class cMall;
class cStore;

bool store_site_ok(cStore* s);
// The steps of place_store on the current floor.
bool check_store_area(cStore* s, bool pay);
bool check_store_door(cStore* s, i32* door_x, i32* door_z, bool pay);
void fill_store_site(cStore* s);
void register_store(cStore* s, bool pay);
// Places the held store on the current floor; false when refused (the map keeps it).
bool place_store(cStore* s, bool pay);
// The demolition tool: a store with goods loses its first goods instead; else it goes for 10.
void remove_store(cStore* s);
i32 undo_place_store(void* s);
i32 undo_remove_store(void* s);
// The map gained floor new_floor: the department stores of the floor below grow onto it.
void extend_department_stores(cMall* mall, i32 new_floor);
// The top floor goes: its stores are deleted on their own floor, goods and all, without money or
// undo, and their chains unlinked.
void remove_stores_on_floor(cMall* mall, i32 floor);
