// A scene node that shows one character of a bitmap font as a flat, two-sided, textured square,
// in units where one line height of the font measures 2 (the line's top at height 1).
#pragma once

#include "engine/render/scene_node.h"

class cFont;
class cTexture;
class cVertexBuffer;

class cTexturedQuad : public cSceneNode {
  public:
    // A null colour is white. Without a glyph or a glyph texture the quad draws nothing.
    cTexturedQuad(i32 character, cFont* font, const Vector3* colour);
    ~cTexturedQuad() override;

    void draw(u32 flags) override;

    i32 character = 0;         // as a signed char value
    f32 u_left = 0, v_top = 0; // the glyph's top left in the font texture
    f32 du = 0, dv = 0;        // the glyph's size in the font texture
    Vector3 size;              // half extents: (w / L, h / L, 1), L the line height
    Vector3 glyph_offset;      // the square's centre: (a / L, 1 - h / L - 2 top / L, 0)
    f32 advance = 0;           // a / L, a the glyph's advance
    Vector3 colour;
    cTexture* texture = nullptr;            // the font's, borrowed
    cVertexBuffer* vertex_buffer = nullptr; // owned, with its material

    static constexpr u32 VERTEX_COUNT = 8;
    static constexpr u32 INDEX_COUNT = 12;
    // The front face (0 to 3) takes the corners clockwise from the top left; the back face (4
    // to 7) the same corners in reverse, so that it faces the other way.
    static constexpr u16 INDICES[INDEX_COUNT] = {0, 1, 2, 2, 3, 0, 5, 6, 7, 4, 5, 7};

    // Vertex i of the square in the node's own space, with its normal and texture coordinates.
    struct Corner {
        Vector3 position, normal;
        f32 u = 0, v = 0;
    };
    Corner corner(u32 i) const;

  private:
    void build_geometry();
};
