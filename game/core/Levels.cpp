/*
 * Turns a global level index into a biome and an offset by walking the biomes and summing their
 * counts. The index lookups share Locate, so they agree on what lies outside.
 */
#include "game/core/Levels.h"

namespace Tamsky::Leveling {

namespace {
int CountOf(const engine::AssetRef<Biome>& biome) { return biome ? biome->Count() : 0; }
}  // namespace

int Levels::TotalCount() const {
    int total = 0;
    for (auto& b : biomes) total += CountOf(b);
    return total;
}

Levels::Position Levels::Locate(int ind) const {
    // A negative index (a corrupt saved level) would otherwise land before the first entry.
    if (ind < 0) return {};
    int s = 0;
    for (auto& b : biomes) {
        const int count = CountOf(b);
        // With counts 3, 0 and 2, index 4 fails against 3 twice, then passes against 5: third
        // biome, offset 1.
        if (ind < s + count) return {b.get(), ind - s};
        s += count;
    }
    return {};
}

const engine::Template* Levels::GetLevelByInd(int ind) const {
    Position p = Locate(ind);
    return p.biome ? p.biome->levels[static_cast<size_t>(p.within)].get() : nullptr;
}

int Levels::GetLevelIndWithinBiome(int ind) const { return Locate(ind).within; }

const Biome* Levels::GetBiomeByLevelInd(int ind) const { return Locate(ind).biome; }

const Biome* Levels::GetNextBiome(const Biome* prev) const {
    if (biomes.empty()) return nullptr;
    if (biomes.size() == 1) return biomes.front().get();
    // The last biome is not compared; as prev it falls through to the first.
    for (size_t i = 0; i + 1 < biomes.size(); ++i)
        if (biomes[i].get() == prev) return biomes[i + 1].get();
    return biomes.front().get();
}

}  // namespace Tamsky::Leveling
