// The display's light: the device light record it is sent as, and the position and direction
// kept beside it until add_light copies them in.
#pragma once

#include "engine/platform/maths.h"
#include "engine/render/light.h"

// Device light types.
constexpr u32 DLIGHT_POINT = 1;
constexpr u32 DLIGHT_SPOT = 2;
constexpr u32 DLIGHT_DIRECTIONAL = 3;

// The device light record. Colours r, g, b, a 0..1; angles the full cone widths in radians.
struct LightRecord {
    u32 type = DLIGHT_DIRECTIONAL;
    f32 diffuse[4] = {0, 0, 0, 0};
    f32 specular[4] = {0, 0, 0, 0};
    f32 ambient[4] = {0, 0, 0, 0};
    Vector3 position;
    Vector3 direction;
    f32 range = 0.0f;
    f32 falloff = 0.0f;
    f32 attenuation[3] = {0, 0, 0};
    f32 theta = 0.0f; // inner cone
    f32 phi = 0.0f;   // outer cone
};

class cD3DLight : public cLight {
  public:
    explicit cD3DLight(u32 type);

    void set_type(u32 type) override;
    void set_color(const Vector3* colour) override;
    void set_position(const Vector3* p) override { m_position = *p; }
    void set_direction(const Vector3* d) override { m_direction = *d; }
    void set_inner_angle(f32 theta) override;
    void set_outer_angle(f32 phi) override;
    u32 get_type() override;
    Vector3* get_color(Vector3* out) override;
    Vector3* get_position(Vector3* out) override;
    Vector3* get_direction(Vector3* out) override;
    f32 get_inner_angle() override;
    f32 get_outer_angle() override;

    // The record as add_light sends it: position and direction copied in.
    LightRecord* record();

  private:
    LightRecord m_record;
    Vector3 m_position;
    Vector3 m_direction{0.0f, 0.0f, 1.0f};
};
