// Lights: a device light description kept by its user and sent to a slot by add_light.
#pragma once

#include "engine/platform/types.h"

struct Vector3;

constexpr u32 LIGHT_DIRECTIONAL = 0;
constexpr u32 LIGHT_POINT = 1;
constexpr u32 LIGHT_SPOT = 2;

class cLight {
  public:
    virtual ~cLight() = default;
    virtual void set_type(u32 type) = 0;
    virtual void set_color(const Vector3* colour) = 0;
    virtual void set_position(const Vector3* p) = 0;
    virtual void set_direction(const Vector3* d) = 0;
    // Cone angles in radians; setting or reading either makes the light a spot light.
    virtual void set_inner_angle(f32 theta) = 0;
    virtual void set_outer_angle(f32 phi) = 0;
    virtual u32 get_type() = 0;
    virtual Vector3* get_color(Vector3* out) = 0;
    virtual Vector3* get_position(Vector3* out) = 0;
    virtual Vector3* get_direction(Vector3* out) = 0;
    virtual f32 get_inner_angle() = 0;
    virtual f32 get_outer_angle() = 0;
};
