// The shopper population: 1024 members with sex, age, income and two tastes, built by error
// diffusion from five counts; the pacing of arrivals, the spawning of shoppers, the weighted
// choice of a store or special, and the population's record.
#pragma once

#include "engine/platform/types.h"

#include <string>

class cBinFile;

constexpr i32 POPULATION_SIZE = 1024;
constexpr u8 DEMOGRAPHIC_IN_MALL = 1;

struct Demographic {
    Demographic() { reset(); }
    void reset();
    // The six bytes in the stored order (sex, age, crowd tolerance, security wish, income,
    // flags); answer the failed bytes.
    i32 load(cBinFile* file, i32 version);
    i32 save(cBinFile* file) const;

    u8 sex;
    u8 age;    // 0 young, 1 adult, 2 senior
    u8 income; // 0 low, 1 middle, 2 high
    u8 crowd_tolerance;
    u8 security_wish;
    u8 flags;
};

class cPopulation {
  public:
    cPopulation(i32 males, i32 young, i32 adults, i32 low, i32 middle);
    // Reads a population record (check read_failures afterwards).
    cPopulation(cBinFile* file, i32 version, std::string* why = nullptr);
    ~cPopulation() = default;

    i32 distribute();
    void add_arrivals(i32 scaled_ms);
    void spawn_shoppers(i32 n);
    // The section of the game state, with the shoppers of the members in the mall inline.
    // Counts and member fields out of range are refused; answer the failed reads or writes.
    // The first reason for a refusal goes to *why.
    i32 read(cBinFile* file, i32 version, std::string* why = nullptr);
    i32 save(cBinFile* file) const;

    // Members marked in the mall.
    i32 count_in_mall() const;

    i32 males = 502;
    i32 young = 338;
    i32 adults = 338;
    i32 seniors = 348;
    i32 low_income = 338;
    i32 middle_income = 338;
    i32 high_income = 348;
    i32 arrivals = 0;
    Demographic members[POPULATION_SIZE];
    i32 cursor = 0;
    i32 read_failures = 0;
};

// The counts of the population a new game gets when the player set none.
struct PopulationCounts {
    i32 males, young, adults, low, middle;
};
constexpr PopulationCounts DEFAULT_POPULATION = {502, 338, 338, 338, 338};

// The id of a store or special for the member to visit, or 0; recent ids are passed over. A new
// arrival passes no recent ids and is accepted at a tenth of the chance of a shopper inside.
i32 pick_store_for(const Demographic* member, u32 n_recent, const u32* recent);
