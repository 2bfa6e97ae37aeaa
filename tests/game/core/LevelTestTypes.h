#pragma once
// A small level class for the catalogue and loader tests, and helpers that build level
// templates in code. Registered once per process under names no game type uses.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/Template.h"
#include "engine/core/TypeRegistry.h"
#include "game/core/ALevel.h"
#include "game/core/Biome.h"
#include "game/core/Levels.h"
#include "game/registry.h"

namespace CoreTest {

class TestLevel : public Tamsky::Leveling::ALevel {
public:
    std::vector<std::string> loadedAs;  // every name OnLevelLoaded received
    // Called from every OnLevelLoaded; static because a copy carries only scene fields.
    static inline std::function<void(TestLevel&)> onLoaded;
    void OnLevelLoaded(const std::string& templateName) override {
        loadedAs.push_back(templateName);
        name = templateName;
        gameObject().SetName("Loaded " + templateName);  // the copy may rename itself
        if (onLoaded) onLoaded(*this);
    }
};

inline void RegisterTypes() {
    static const bool done = [] {
        game::RegisterGameTypes();
        engine::TypeRegistry::Global()
            .Register<TestLevel>("CoreTestLevel", "Tests.Core")
            .Base<Tamsky::Leveling::ALevel>();
        return true;
    }();
    (void)done;
}

// A level template named `name` with a TestLevel at its root.
inline std::shared_ptr<engine::Template> LevelTemplate(const std::string& name) {
    RegisterTypes();
    auto root = std::make_unique<engine::GameObject>(name);
    root->AddComponent<TestLevel>();
    return std::make_shared<engine::Template>(std::move(root));
}

inline engine::OnDemandAssetRef<engine::Template> RefTo(std::shared_ptr<engine::Template> t) {
    engine::OnDemandAssetRef<engine::Template> ref;
    ref.asset = std::move(t);
    return ref;
}

// A catalogue of one biome holding the one template `root`.
inline std::shared_ptr<Tamsky::Leveling::Levels> OneLevelCatalogue(std::unique_ptr<engine::GameObject> root) {
    RegisterTypes();
    auto biome = std::make_shared<Tamsky::Leveling::Biome>();
    biome->levels.push_back(RefTo(std::make_shared<engine::Template>(std::move(root))));
    auto levels = std::make_shared<Tamsky::Leveling::Levels>();
    levels->biomes.emplace_back().asset = biome;
    return levels;
}

// A catalogue whose biomes hold `counts` levels, named L0, L1, ... through the biomes.
inline std::shared_ptr<Tamsky::Leveling::Levels> Catalogue(const std::vector<int>& counts) {
    auto levels = std::make_shared<Tamsky::Leveling::Levels>();
    int next = 0;
    for (int count : counts) {
        auto biome = std::make_shared<Tamsky::Leveling::Biome>();
        for (int i = 0; i < count; ++i) biome->levels.push_back(RefTo(LevelTemplate("L" + std::to_string(next++))));
        levels->biomes.emplace_back().asset = biome;
    }
    return levels;
}

}  // namespace CoreTest
