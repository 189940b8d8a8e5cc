// The display's light record and its setters.
#include "engine/render/d3d_light.h"

#include <cfloat>
#include <cmath>

// Keeps a light in the device's record form and translates between engine and device type codes.
// Position and direction are held apart and reach the record only through record(), so read them
// there after calling it. The angle methods also make the light a spot.
cD3DLight::cD3DLight(u32 type) {
    set_type(type);
    // The device's largest light range, so that nothing is out of reach.
    m_record.range = std::sqrt(FLT_MAX);
    m_record.diffuse[0] = m_record.diffuse[1] = m_record.diffuse[2] = 1.0f;
    m_record.falloff = 1.0f;
    m_record.attenuation[0] = 1.0f; // no fading with distance
}

void cD3DLight::set_type(u32 type) {
    switch (type) {
        case LIGHT_DIRECTIONAL:
            m_record.type = DLIGHT_DIRECTIONAL;
            break;
        case LIGHT_POINT:
            m_record.type = DLIGHT_POINT;
            break;
        case LIGHT_SPOT:
            m_record.type = DLIGHT_SPOT;
            break;
        // An unknown code leaves the type as it was; in a new light that is directional.
        default:
            break;
    }
}

u32 cD3DLight::get_type() {
    switch (m_record.type) {
        case DLIGHT_POINT:
            return LIGHT_POINT;
        case DLIGHT_SPOT:
            return LIGHT_SPOT;
        default:
            return LIGHT_DIRECTIONAL;
    }
}

void cD3DLight::set_color(const Vector3* c) {
    m_record.diffuse[0] = c->x;
    m_record.diffuse[1] = c->y;
    m_record.diffuse[2] = c->z;
}

Vector3* cD3DLight::get_color(Vector3* out) {
    *out = Vector3{m_record.diffuse[0], m_record.diffuse[1], m_record.diffuse[2]};
    return out;
}

Vector3* cD3DLight::get_position(Vector3* out) {
    *out = m_position;
    return out;
}

Vector3* cD3DLight::get_direction(Vector3* out) {
    *out = m_direction;
    return out;
}

void cD3DLight::set_inner_angle(f32 theta) {
    m_record.type = DLIGHT_SPOT;
    m_record.theta = theta;
    // Keeps the inner cone within the outer: with phi 0.5, setting theta to 0.8 raises both to
    // 0.8. To narrow both, set the inner angle first, since set_outer_angle will not go below it.
    if (m_record.phi < theta) m_record.phi = theta;
}

void cD3DLight::set_outer_angle(f32 phi) {
    m_record.type = DLIGHT_SPOT;
    m_record.phi = phi < m_record.theta ? m_record.theta : phi;
}

f32 cD3DLight::get_inner_angle() {
    // Asking for an angle changes the type just as setting one does, so get_type then answers
    // LIGHT_SPOT.
    m_record.type = DLIGHT_SPOT;
    return m_record.theta;
}

f32 cD3DLight::get_outer_angle() {
    m_record.type = DLIGHT_SPOT;
    return m_record.phi;
}

LightRecord* cD3DLight::record() {
    m_record.position = m_position;
    m_record.direction = m_direction;
    return &m_record;
}
