#pragma once
// Biome: a data asset grouping level templates; the catalogue (Levels) lists biomes in
// play order. Each template carries the level's root component (an ALevel) at its root.
//
//   {"asset": "Biome", "fields": {"icon": "Resources/Icons/forest.png",
//                                 "levels": ["templates/levels/Level1.json", ...]}}
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/Template.h"
#include "engine/ui/Sprite.h"

namespace Tamsky::Leveling {

class Biome : public engine::DataAssetOf<Biome> {
public:
    engine::AssetRef<engine::Sprite> icon;                  // editor-set; the game shows it nowhere yet
    // Editor-set, in play order. A level's template is read when it is first asked for, so
    // start-up reads only the level it plays.
    std::vector<engine::OnDemandAssetRef<engine::Template>> levels;

    void Fields(engine::FieldVisitor& v) override {
        v("icon", icon);
        v("levels", levels);
    }

    // The number of entries in `levels`.
    int Count() const { return static_cast<int>(levels.size()); }
};

}  // namespace Tamsky::Leveling
