// Stand-in for the application's suspended flag until the window layer defines it.
bool g_app_suspended = false;
