/*
 * Defines the one global settings object that the header declares.
 */
#include "driver/settings.h"

ShowSettings settings;
