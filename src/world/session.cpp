/*
 * Holds the program's one session object, starting with the header's defaults.
 */
#include "world/session.h"

SessionState session;
