// The game's start-up, run and shutdown, called by the entry point; answers the exit code.
#pragma once

int game_main(int argc, char** argv);
