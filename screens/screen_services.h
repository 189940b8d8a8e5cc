// The members of the world's and the simulation's services that start-up answers: the window kept
// responsive while the tables load, sounds at the Wav volume and the tooltip's closing.
#pragma once

// Fills g_world_services.pump_messages_while_loading, g_sim_services.pump_messages,
// g_sim_services.play_sound, g_sim_services.close_tooltip and g_world_services.set_list_control.
// Runs after install_game_services.
void install_screen_services();
// The application's pump, then its idle callbacks when they are due: once per table line.
void pump_messages_while_loading();
