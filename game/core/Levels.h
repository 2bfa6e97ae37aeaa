#pragma once
// Levels: the level catalogue, a data asset listing biomes in play order. Levels are
// addressed by one global index running through the biomes in order: with biomes of 3, 0
// and 2 levels, indices 0-2 are the first biome's, 3-4 the third's; empty biomes are
// passed over.
//
//   {"asset": "Levels", "fields": {"biomes": ["levels/Biome1.json", ...]}}
//
// Every lookup answers "none" (null, or -1) for an index outside [0, TotalCount()).
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/Template.h"
#include "game/core/Biome.h"

namespace Tamsky::Leveling {

class Levels : public engine::DataAssetOf<Levels> {
public:
    std::vector<engine::AssetRef<Biome>> biomes;  // editor-set

    void Fields(engine::FieldVisitor& v) override { v("biomes", biomes); }

    // The sum of the biomes' counts, computed at each call.
    int TotalCount() const;
    // The level template at global index `ind`, or null.
    const engine::Template* GetLevelByInd(int ind) const;
    // The position of global index `ind` inside its biome, or -1.
    int GetLevelIndWithinBiome(int ind) const;
    // The biome holding global index `ind`, or null.
    const Biome* GetBiomeByLevelInd(int ind) const;
    // The biome after `prev`, wrapping to the first; the first also when `prev` is not in
    // the list; null only for an empty list.
    const Biome* GetNextBiome(const Biome* prev) const;

private:
    struct Position {
        const Biome* biome = nullptr;
        int within = -1;
    };
    // The biome and the position inside it of global index `ind`; none outside the catalogue.
    Position Locate(int ind) const;
};

}  // namespace Tamsky::Leveling
