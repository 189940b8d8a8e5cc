// The map object a stand-in made for the map to hold. The map takes what it holds for a catalogue
// template and only lets go of it on a cancel; the maker keeps the ownership and settles it.
#pragma once

class cMap;
class cMapObject;

class cHeldMapObject {
  public:
    // The map holds o from now on (what it held of ours before is settled or dropped first).
    void hold(cMap* map, cMapObject* o);
    // Once the map holds ours no longer: placed, it is the mall's; let go, it is deleted.
    void settle(cMap* map);
    // Ours is deleted when the map still holds it, else settled (a new tool, the end).
    void drop(cMap* map);
    cMapObject* object() const { return m_object; }

  private:
    cMapObject* m_object = nullptr;
};
