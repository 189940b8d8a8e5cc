// A node that draws a fixed number of coloured line segments (the map's grid lines). The owner
// writes the points, then calls update_vertices.
#pragma once

#include "engine/render/scene_node.h"

class cVertexBuffer;

struct LinePoint {
    Vector3 position;
    Vector3 colour; // r, g, b from 0 to 1
};

class cLineListNode : public cSceneNode {
  public:
    u32 segment_count = 0;
    LinePoint* points = nullptr; // 2 per segment
    cVertexBuffer* vertex_buffer = nullptr;

    cLineListNode(u32 segments, u32 create_flags);
    ~cLineListNode() override;
    void update_vertices();
    void draw(u32 flags) override;
};
