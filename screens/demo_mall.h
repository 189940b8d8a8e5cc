// A demo mall built by code with the build tools, for the mall stand-in, its tests and the frame
// benchmark: three floors of mall floor with their walls, an atrium, entrances, stairs, an
// escalator and an elevator shaft, and every kind of map object of the catalogue.
#pragma once

class cMall;
class cWindow;

// A new game of the game loop (g_mall, g_map, the map reporting to parent) holding the demo
// mall; the catalogues must be loaded. The cash is left as the building left it. Null when no
// game could start.
cMall* build_demo_mall(cWindow* parent);
// Opens the demo mall for trade: goods in every store, two or three each, the staff's services
// researched, and a janitor, a guard and a greeter hired.
void open_demo_mall(cMall& mall);
