// The screens' answers to the lower libraries' message boxes, news and notices.
#pragma once

#include <string>

// Fills g_world_services.message_box and .post_news, g_sim_services.post_news and
// g_gui_services.dialog_notice with the message box and the news ticker.
void install_message_services();

// A table text with its %s replaced by arg (nothing for a null arg) and %% by %; other
// conversions stay as they stand, so a table text can never read arguments that are not there.
std::string format_news_text(const char* text, const char* arg);
