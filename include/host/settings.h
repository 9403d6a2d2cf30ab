// The settings record moved below the host, where the shell can include it
// too; this name stays for code written before the move.
#pragma once

#include "shared/settings.h"
