#pragma once
// Component and data asset types for the scene data tests, one of each field kind. The type
// registry is global and shared by every test of this program, so the names are unique.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetRef.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/Template.h"
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace assets_test {
enum class Mode { Idle = 0, Busy = 1, Done = 5 };
}  // namespace assets_test

// Before any Fields function uses it.
template <>
inline const engine::EnumNames* engine::EnumNamesOf<assets_test::Mode>() {
    static const EnumNames names{{{0, "Idle"}, {1, "Busy"}, {5, "Done"}}};
    return &names;
}

namespace assets_test {

struct PriceRow {
    std::string resName;
    int amount = 0;
    void Fields(engine::FieldVisitor& v) {
        v("resName", resName);
        v("amount", amount);
    }
};

class Palette : public engine::DataAssetOf<Palette> {
public:
    engine::Color tint;
    std::vector<int> weights;
    std::vector<PriceRow> rows;
    void Fields(engine::FieldVisitor& v) override {
        v("tint", tint);
        v("weights", weights);
        v("rows", rows);
    }
};

// Implemented by a component, referenced through Ref<IOpenable> the way positioners are.
class IOpenable {
public:
    virtual ~IOpenable() = default;
    virtual void Open() = 0;
};

class Crate : public engine::Behaviour, public IOpenable {
public:
    bool flag = false;
    int count = 7;  // default kept when a file leaves it out
    float speed = 1.5f;
    std::string label = "crate";
    glm::vec2 size{1, 1};
    glm::vec3 offset{0, 0, 0};
    glm::quat turn{1, 0, 0, 0};
    engine::Color tint;
    Mode mode = Mode::Idle;
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::Transform> anchor;
    engine::Ref<Crate> partner;
    engine::Ref<IOpenable> openable;
    std::vector<PriceRow> prices;
    std::vector<engine::Ref<Crate>> crates;
    std::vector<std::vector<int>> grid;
    engine::AssetRef<Palette> palette;
    engine::AssetRef<engine::Template> spawn;
    engine::EventList onOpened;

    int opened = 0;  // run-time state, reported through DumpState

    void Fields(engine::FieldVisitor& v) override {
        v("flag", flag);
        v("count", count);
        v("speed", speed);
        v("label", label);
        v("size", size);
        v("offset", offset);
        v("turn", turn);
        v("tint", tint);
        v("mode", mode);
        v("target", target);
        v("anchor", anchor);
        v("partner", partner);
        v("openable", openable);
        v("prices", prices);
        v("crates", crates);
        v("grid", grid);
        v("palette", palette);
        v("spawn", spawn);
        v("onOpened", onOpened);
    }
    void Open() override { ++opened; }
    void DumpState(nlohmann::ordered_json& entry) const override { entry["opened"] = opened; }
};

// A plain component (no enabled flag).
class Lid : public engine::Component {
public:
    int hinges = 2;
    void Fields(engine::FieldVisitor& v) override { v("hinges", hinges); }
};

class AbstractPart : public engine::Behaviour {
public:
    virtual void Use() = 0;
};

inline void RegisterAssetTestTypes() {
    static bool done = [] {
        auto& registry = engine::TypeRegistry::Global();
        registry.Register<Crate>("AssetsTestCrate", "AssetsTest").Operation("Open", &Crate::Open);
        registry.Register<Lid>("AssetsTestLid", "AssetsTest");
        registry.Register<AbstractPart>("AssetsTestAbstractPart", "AssetsTest").Abstract();
        engine::DataAssetTypes::Register<Palette>("AssetsTestPalette");
        return true;
    }();
    (void)done;
}

// Points the asset database at tests/data/scene_assets for one test and back afterwards.
class ScopedAssetRoot {
public:
    ScopedAssetRoot() : previous_(engine::AssetDatabase::Root()) {
        engine::AssetDatabase::SetRoot(std::filesystem::path(FORGELAND_TEST_DATA) / "scene_assets");
        engine::AssetDatabase::Clear();
    }
    ~ScopedAssetRoot() {
        engine::AssetDatabase::Clear();
        engine::AssetDatabase::SetRoot(previous_);
    }

private:
    std::filesystem::path previous_;
};

inline std::filesystem::path TestAsset(const std::string& relative) {
    return std::filesystem::path(FORGELAND_TEST_DATA) / "scene_assets" / relative;
}

}  // namespace assets_test
