/*
 * Defines the shared hook table, whose entries all start null.
 */
#include "platform/windowHooks.h"

WindowHooks gWindowHooks;
