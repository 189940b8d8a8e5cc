// Shoppers: the visitors of the mall. They walk to a store or special, may be tempted in on the
// way, buy through the stores' and specials' sales, remember the last five places, decide to stay
// or go and leave through a corner of the ground floor.
#pragma once

#include "sim/sim.h"

struct Demographic;
class cStore;

constexpr u16 SHOPPER_OWN_PROFILE = 9999;

struct ShopperTint {
    f32 upper[3];
    f32 lower[3];
};
extern const ShopperTint g_shopper_tints[26];

class cShopper : public cSim {
  public:
    // A member of the population, who is now in the mall.
    cShopper(Demographic* profile, u16 index);
    // A shopper with a profile of its own (male adult of high income), as the game-state
    // reader makes them; the mall's counters are the reader's.
    cShopper();
    ~cShopper() override;

    void init();
    bool on_tile_entered(cTile* tile, Vector3 new_position) override;
    bool decide_next_goal() override;
    void choose_sprite_set() override;
    i32 standing_pose() const override;
    // Shoppers with a profile of their own are not of the population and ignore the crowds.
    bool reacts_to_cells() const override { return population_index != SHOPPER_OWN_PROFILE; }
    // Failed reads, or SIM_LOAD_REJECTED: the caller deletes the shopper. Never deletes itself.
    i32 load(cBinFile* file, i32 version) override;
    u32 save(cBinFile* file) override;

    bool set_target(u32 id);
    bool leave();
    bool buy_at_store();
    bool buy_at_special();

    Demographic* profile = nullptr; // the population's, owned only with SHOPPER_OWN_PROFILE
    u16 money = 0;
    u16 population_index = 0;
    u8 hunger = 0;
    u16 purchases = 0;

  private:
    void apply_tint(i32 k);
    // Pays for one good at its sale price; false when the money does not reach it.
    bool buy(cStore* store, i32 commod_id, i32 list_price);
};

cShopper* find_shopper_by_index(u16 index);
cStore* find_mall_store(i32 id);
