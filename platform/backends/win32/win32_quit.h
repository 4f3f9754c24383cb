// Windows has no SIGINT, SIGTERM or SIGHUP to end a run with; its console says the same in
// events. Ctrl+C and Ctrl+Break count as SIGINT (exit code 130), the console window closed, the
// user logging off and the machine shutting down as SIGHUP (129), so that a run ends as on other
// systems, with its files finished. A process started with Ctrl+C turned off hears none of it.
#pragma once

#include "platform/private.h"

// While watched (calls nest), the console's events note the signal they stand for.
void WatchConsoleQuit();
void UnwatchConsoleQuit();
// The signal's number (2 for SIGINT, 1 for SIGHUP) of the first event since watching began; 0
// for none.
int ConsoleQuitSignal();
