#pragma once
// CharacterBagUIView: the counter panel of the character's bag. A type of its own so the
// injection set-up can bind it and the bag can name it.
#include "game/hud/StashUIView.h"

namespace UI {

class CharacterBagUIView : public StashUIView {};

}  // namespace UI
