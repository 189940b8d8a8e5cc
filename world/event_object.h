// Special-event objects: props from the special-events folder that stand on the mall floor on a
// footprint of tiles; class, clone, turning, placement transform and record. Placing and
// removing belong to the build tools.
#pragma once

#include "world/mall_object.h"

class cEventObject : public cMallObject {
  public:
    cEventObject() = default;
    ~cEventObject() override;

    i32 kind() const override { return KIND_EVENT_OBJECT; }
    i32 load(cBinFile* file, i32 version) override;
    i32 save(cBinFile* file) override;
    void set_position(i32 x, i32 y, i32 floor) override;

    void set_name(const char* text);
    cEventObject* clone() const;
    void rotate(bool right);
    void update_transform();

    char* name = nullptr;
};
