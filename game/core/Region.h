#pragma once
// Region: one stretch of a level, played when the level hands it over. Playing it puts the
// player character on its start point; it finishes when its battle is won or when E is
// released (a testing key), storing the bag's extra slots and raising OnComplete. A won
// battle also makes the character cheer; E does not.
//
// Every active region listens to its own battlefield from its first frame and answers the
// E key, played or not: only the level decides which region's completion counts. A region
// finished early (by E while another was being played) keeps listening, so its battle
// still finishes it when its turn comes.
//
// However the region being played ends, won or by E, the level then closes it (Close): it
// no longer hears its battle, and it is left as a won battle leaves it, so nothing of its
// fight, its intro or its tutorial stays with the player in the next region.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/battle/Battlefield.h"
#include "game/character/PlayerDude.h"

namespace Core {

class Region : public engine::Behaviour {
public:
    // Editor-set.
    engine::Ref<engine::Transform> startCoords;    // where the character stands when the region starts
    engine::Ref<Brawl::Battlefield> battlefield;   // the region's arena; without one only E finishes it

    void Fields(engine::FieldVisitor& v) override {
        v("startCoords", startCoords);
        v("battlefield", battlefield);
    }

    // Raised at every finish (twice if the battle ends and E is released).
    engine::Event<> OnComplete;

    void Inject(PlayerDude* playerDude);
    // Places the character at startCoords (position, then rotation). Nothing else is reset.
    void Play();

    void Start() override;
    void Update() override;

    // Leaves the region as its won battle leaves it: the battlefield listener dropped, the
    // arena settled (Battlefield::Close), an intro still playing inside it ended, and the
    // tutorial let go (pointer into the region hidden, hand hidden). The level calls it
    // for the region it played; after a won battle only the listener is left to drop.
    void Close();

private:
    void OnBattleWon();
    void Finish();
    void FollowPlayer();  // switches the main camera's follow component on

    engine::Ref<PlayerDude> playerDude;  // injected
};

}  // namespace Core
