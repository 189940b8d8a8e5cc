// Sources of the GL device's shader program.
#pragma once

extern const char* const GL_VERTEX_SOURCE;
extern const char* const GL_FRAGMENT_SOURCE;
