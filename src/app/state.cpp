/*
 * Gives `app` its storage; its starting values are AppState's member initialisers.
 */
#include "app/state.h"

AppState app;
