#pragma once
// Below everything: may include only itself.
#include "engine/low/Other.h"
