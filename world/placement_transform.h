// The placement transform of a placeable object: its model, turned by the rotation, scaled so
// that its width along x fills the footprint exactly, its lowest corner on the corner of its
// first tile.
#pragma once

#include "engine/platform/maths.h"
#include "engine/platform/types.h"

class cSceneNode;

// Recomputes `transform` for the model whose root is `root` (updating the root's world
// transforms with it as the parent). size_x and size_z are the footprint in tiles; the first is
// the width for rotations 0 and 2, the second for 1 and 3. A model without width keeps scale 1.
void fit_model_to_footprint(cSceneNode* root, Transform* transform, u8 size_x, u8 size_z, i32 grid_x,
                            i32 grid_z, i32 floor, i32 rotation);
