// Walking sims for the mall stand-in, until the shoppers and staff exist: figures of every
// shopper look and the three trades that walk from one random mall-floor cell or store door to the
// next, on any floor, by the stairs, escalators and elevators, and through the stores along the
// stores' own walks. Not part of the game.
#pragma once

#include "engine/platform/types.h"

// Loads the person sprite sets and the shadow, fills the world's sim services and adds that many
// walkers on mall floor.
void add_demo_sims(i32 count);
// Deletes every sim and frees the sprite sets.
void free_demo_sims();
