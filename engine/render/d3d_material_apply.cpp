// The material's set-up of the device for a draw.
#include "engine/render/d3d_material.h"

void cD3DMaterial::apply(u32) {}
void cD3DMaterial::apply_stages(u32, u32) {}
