// A headless mall on the build's data folder with the simulation's tables and services, and a
// mall built with every kind of placed object and every record of the simulation.
#pragma once

#include "objects/objects_fixture.h"

#include <string>

class cSaveFileTest : public cObjectsTest {
  protected:
    cSaveFileTest();
    ~cSaveFileTest() override;
    // Stores, lifts, an atrium, an entrance, an event object, a special, map objects, mall floor
    // on two floors, statements, campaigns, an event, loans and research under way.
    void build_full_mall();
    // The people of a full mall, walking: a population with shoppers in the mall heading for the
    // stores, one sim watching, a guard, a janitor and a greeter, event sims of every subtype and
    // a shopper with a profile of its own. The mall is closed for the outbreak's sims.
    void add_people();
    static std::string read_bytes(const std::string& path);
    static void write_bytes(const std::string& path, const std::string& bytes);
};
