#pragma once
// Region: one stretch of a level, played when the level hands it over. Playing it puts the
// player character on its start point; it finishes when its battle is won or when E is
// released (a testing key), storing the bag's extra slots and raising OnComplete.
//
// Every active region listens to its own battlefield from its first frame and answers the
// E key, played or not: only the level decides which region's completion counts. A finish
// drops the battlefield listener, so a region finished early (by E while another was
// being played) no longer hears its battle: E finishes it again when its turn comes.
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

private:
    void Finish();
    void FollowPlayer();  // switches the main camera's follow component on

    engine::Ref<PlayerDude> playerDude;  // injected
};

}  // namespace Core
