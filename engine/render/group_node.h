// A node without geometry that only carries transforms (the dummy records of hierarchies).
#pragma once

#include "engine/render/scene_node.h"

class cGroupNode : public cSceneNode {
  public:
    cGroupNode() = default;
    ~cGroupNode() override = default;
    void draw(u32 flags) override { (void)flags; }
    u32 node_type() override { return NODE_TYPE_GROUP; }
};
