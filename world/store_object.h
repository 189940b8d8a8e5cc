// Store fixtures: the shelves, racks and counters that stand beside the goods in a store; the
// catalogue from Excel/storeObjects.csv and the placing of a clone in its store's frame.
#pragma once

#include "world/mall_object.h"

class cStoreObject : public cMallObject {
  public:
    cStoreObject() = default;
    ~cStoreObject() override = default;

    i32 load(cBinFile* file, i32 version) override { return cMallObject::load(file, version); }
    i32 save(cBinFile* file) override { return cMallObject::save(file); }

    static i32 csv_load(cBinFile* file);
    void append(cStoreObject* entry);
    cStoreObject* clone() const;
    // (x, z, orientation) in the store's frame: 6 units across (8 for size class 2), lowest
    // corner on the cell's corner.
    void place_in_store(const Vector3& place);

    i32 slot_x = 0;
    i32 slot_z = 0;
    u8 orientation = 0;
    u8 size = 0; // 2 is large
};

extern cListNode* g_store_object_catalogue; // reset by free_catalogues
cStoreObject* find_store_object_template(i32 id);
