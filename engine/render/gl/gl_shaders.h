// Sources of the GL device's shader program.
#pragma once

#include "engine/platform/types.h"

#include <string>

struct GLVertexKey;

// The main vertex shader of a vertex set-up (gl_fixed_function.h).
std::string gl_vertex_source(const GLVertexKey& key);
// The fragment shader of one set-up of the two texture stages: per stage (operation, argument
// 1, argument 2, texture bound) for colour and for alpha, and the alpha test's comparison (0
// for no test).
std::string gl_fragment_source(const i32 colour[8], const i32 alpha[8], i32 alpha_test);
