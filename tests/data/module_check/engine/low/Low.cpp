#include "engine/low/Low.h"
// The plant: low reaching up into the module above it.
#include "engine/high/High.h"
