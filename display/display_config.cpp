/*
 * Gives the program-wide display table its storage, zeroed at start-up.
 */
#include "display/display_config.h"

DisplayConfigList displayConfigList;
