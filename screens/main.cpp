// The program's entry point: the application object, the command line, the game, the end.
#include "engine/platform/command_line.h"
#include "engine/platform/host/window.h"
#include "engine/platform/platform_services.h"
#include "engine/platform/win32_application.h"
#include "screens/game_main.h"

#include <string>

int main(int argc, char** argv) {
    create_application();
    if (!g_app) return 1;
    install_quit_signals();

    // The game takes its arguments as one line split at blanks, without the program's name.
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    static char* words[COMMAND_LINE_SLOTS];
    int count = 0;
    split_command_line(line.data(), &count, words);

    // Every way out comes back here: the menu's Quit, the window's close, Alt+F4 and the
    // termination signals all end the frame loops and return from the game.
    int result = game_main(count, words);

    g_app->run_exit_callbacks();
    g_app->release_gui_objects(); // before the display whose textures they hold
    platform_delete_display();
    delete g_app; // closes the log with its closing line
    g_app = nullptr;
    host_destroy_main_window();
    return result;
}
