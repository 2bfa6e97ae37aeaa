// high's PRIVATE link to low is not passed on, but high passes low on PUBLIC-ly.
#include "engine/high/High.h"
#include "engine/low/Low.h"
