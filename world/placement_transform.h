// The placement transform of a placeable object: its model, turned by the rotation, scaled so
// that its own width along x (unturned) fills the footprint's size along x at rotation 0, its
// lowest corner on the corner of its first tile.
#pragma once

#include "engine/platform/maths.h"
#include "engine/platform/types.h"

class cSceneNode;

// Recomputes `transform` for the model whose root is `root` (updating the root's world
// transforms with it as the parent). size_x is the footprint's size in tiles along x at rotations
// 0 and 2; the scale is the same at every rotation, so an object keeps its size when turned. A
// model without width keeps scale 1.
void fit_model_to_footprint(cSceneNode* root, Transform* transform, u8 size_x, i32 grid_x, i32 grid_z,
                            i32 floor, i32 rotation);
