// libFuzzer target: arbitrary bytes as a scene, template and data asset file. The loader
// must never crash, leak or trip a sanitizer, and whatever it accepts must survive the
// writer: load -> write -> load again gives no error and the same field values.
// Build and run with scripts/fuzz.sh.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetRef.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/JsonFieldWriter.h"
#include "engine/assets/SceneLoader.h"
#include "engine/assets/SceneWriter.h"
#include "engine/assets/StateDump.h"
#include "engine/core/EventList.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/io/JsonParse.h"
#include "engine/log/Log.h"
#include "engine/ui/UiTypes.h"

namespace fuzz {

// The numbers skip from 1 to 5, so a value and its position in the name table differ: Done is 5
// but stands third.
enum class Mode { Idle = 0, Busy = 1, Done = 5 };

}  // namespace fuzz

// Stands ahead of FuzzCrate because an explicit specialization must be declared before the first
// use that would instantiate the template. The table is a function-local static, so the returned
// pointer stays valid after the call.
template <>
const engine::EnumNames* engine::EnumNamesOf<fuzz::Mode>() {
    static const EnumNames names{{{0, "Idle"}, {1, "Busy"}, {5, "Done"}}};
    return &names;
}

namespace fuzz {

using json = nlohmann::ordered_json;

// Used as the list element in both Palette and FuzzCrate. It is a plain struct whose Fields is not
// virtual, and it holds a list itself, so a list of rows nests one list inside another.
struct Row {
    std::string resName;
    int amount = 0;
    std::vector<float> weights;
    void Fields(engine::FieldVisitor& v) {
        v("resName", resName);
        v("amount", amount);
        v("weights", weights);
    }
};

// Reached by two routes: as the asset behind FuzzCrate's palette field, and read straight from the
// input by the last part of the test.
class Palette : public engine::DataAssetOf<Palette> {
public:
    engine::Color tint;
    std::vector<Row> rows;
    std::vector<engine::AssetRef<engine::Template>> templates;
    void Fields(engine::FieldVisitor& v) override {
        v("tint", tint);
        v("rows", rows);
        v("templates", templates);
    }
};

// An interface with no engine base class. FuzzCrate implements it beside Behaviour, so a Ref to it
// points at a component through a second base.
class IOpenable {
public:
    virtual ~IOpenable() = default;
    virtual void Open() = 0;
};

// One field of every kind.
class FuzzCrate : public engine::Behaviour, public IOpenable {
public:
    bool flag = false;
    int count = 0;
    float speed = 1;
    std::string label;
    glm::vec2 size{1};
    glm::vec3 offset{0};
    glm::quat turn{1, 0, 0, 0};
    engine::Color tint;
    Mode mode = Mode::Idle;
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::Transform> anchor;
    engine::Ref<FuzzCrate> partner;
    engine::Ref<IOpenable> openable;
    std::vector<Row> rows;
    std::vector<engine::Ref<FuzzCrate>> crates;
    std::vector<std::vector<int>> grid;
    // vector<bool> packs its elements and hands out proxy objects instead of bool references, so
    // it cannot be visited element by element in the way the other lists can.
    std::vector<bool> bits;
    engine::AssetRef<Palette> palette;
    engine::AssetRef<engine::Template> spawn;
    engine::EventList onOpened;
    // Not listed in Fields, so it is absent from the snapshots; Open raises it to give the
    // operation an effect.
    int opened = 0;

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
        v("rows", rows);
        v("crates", crates);
        v("grid", grid);
        v("bits", bits);
        v("palette", palette);
        v("spawn", spawn);
        v("onOpened", onOpened);
    }
    void Open() override { ++opened; }
};

class FuzzLid : public engine::Component {
public:
    int hinges = 2;
    engine::Ref<IOpenable> owner;
    void Fields(engine::FieldVisitor& v) override {
        v("hinges", hinges);
        v("owner", owner);
    }
};

// Turns an object and its subtree into JSON, so that two separately loaded scenes can be compared
// by value. It calls itself for each child, and the order of components and children counts in the
// comparison.
json Snapshot(const engine::GameObject& o) {
    // References are written as text because the two scenes hold different objects at different
    // addresses. A game object becomes its path; a component becomes its owner's path plus its
    // position in the component list, so the third component of an object with path Main/Box gives
    // Main/Box#2. The position tells apart two components of one type on the same object.
    auto byPath = [](engine::Object& target) -> json {
        if (auto* g = dynamic_cast<engine::GameObject*>(&target)) return g->Path();
        auto& c = dynamic_cast<engine::Component&>(target);
        size_t index = 0;
        for (auto& other : c.gameObject().components()) {
            if (other.get() == &c) break;
            ++index;
        }
        return c.gameObject().Path() + "#" + std::to_string(index);
    };
    json j{{"name", o.name()}, {"tag", o.tag()}, {"active", o.activeSelf()},
           {"transform", {engine::JsonFieldWriter::Vec3(o.transform().localPosition()),
                          engine::JsonFieldWriter::Quat(o.transform().localRotation()),
                          engine::JsonFieldWriter::Vec3(o.transform().localScale())}}};
    for (auto& c : o.components()) {
        json cj{{"type", c->TypeName()}};
        // The cast relies on IsBehaviour; a plain component such as FuzzLid gets no "enabled"
        // entry.
        if (c->IsBehaviour()) cj["enabled"] = static_cast<engine::Behaviour&>(*c).enabled();
        cj["fields"] = engine::JsonFieldWriter::Write([&](engine::FieldVisitor& v) { c->Fields(v); }, byPath);
        // The first push_back turns the missing entry into an array, so an object without
        // components has no "components" key at all. Children below work the same way.
        j["components"].push_back(cj);
    }
    for (auto& child : o.children()) j["children"].push_back(Snapshot(*child));
    return j;
}

json Snapshot(const engine::Scene& scene) {
    // Starts as an array so that a scene without roots gives [] and not null.
    json j = json::array();
    for (auto& r : scene.roots()) j.push_back(Snapshot(*r));
    return j;
}

// Prints the reason, then traps: the abnormal end is what makes libFuzzer report the input as a
// crash and keep it.
[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "scene_loader_fuzz: %s\n%s\n", what, detail.c_str());
    __builtin_trap();
}

}  // namespace fuzz

// libFuzzer calls this once, before the first input. The types have to be registered here because
// scene text refers to them by name.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleEnabled(false);
    // Asset paths resolve against the repository's assets/ (the script runs from the root).
    engine::AssetDatabase::SetRoot("assets");
    auto& registry = engine::TypeRegistry::Global();
    // The operation is registered under the name "Open" so that an event list in the input can
    // name it as a call on a crate.
    registry.Register<fuzz::FuzzCrate>("FuzzCrate", "Fuzz").Operation("Open", &fuzz::FuzzCrate::Open);
    registry.Register<fuzz::FuzzLid>("FuzzLid", "Fuzz");
    engine::DataAssetTypes::Register<fuzz::Palette>("FuzzPalette");
    engine::RegisterUiTypes();
    return 0;
}

// Tries the same bytes in three independent ways: as a scene, as a template and as a data asset. A
// refusal by one does not stop the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    using fuzz::json;

    auto scene = engine::SceneLoader::LoadSceneText(text, "fuzz.json");
    // Trips both ways: on a scene that comes with errors, and on a refusal that gives no error.
    if (scene.ok() != scene.errors.empty()) fuzz::Fail("a scene load with errors returned a scene", "");
    if (scene.ok()) {
        json written = engine::SceneWriter::WriteScene(*scene.scene);
        auto again = engine::SceneLoader::LoadSceneJson(written, "written.json");
        if (!again.ok()) fuzz::Fail("a written scene does not load", engine::JoinErrors(again.errors) + "\n" + written.dump(2));
        if (fuzz::Snapshot(*again.scene) != fuzz::Snapshot(*scene.scene))
            fuzz::Fail("a written scene loads with other values", written.dump(2));
        // Into a world: hooks run, events fire, the dump walks it.
        engine::World world;
        // Moves the scene out of the load result, so the comparisons with scene.scene must all
        // come before this line.
        engine::Scene& live = world.AddScene(std::move(scene.scene));
        for (auto& root : live.roots())
            for (auto* crate : root->GetComponentsInChildren<fuzz::FuzzCrate>(true)) crate->onOpened.Invoke();
        (void)engine::DumpState(world).dump();
    }

    auto tmpl = engine::SceneLoader::LoadTemplateText(text, "fuzz.json");
    if (tmpl.ok()) {
        engine::World world;
        world.CreateScene("Main");
        // Two copies from one template, so the second is made after the first already exists in
        // the world.
        tmpl.loaded->Instantiate();
        tmpl.loaded->Instantiate();
        (void)engine::DumpState(world).dump();
    }

    json parsed;
    std::string why;
    // Bytes that are not JSON stop here. The result of the read is dropped on purpose: this part
    // looks only for crashes and sanitizer reports, not for a round trip.
    if (engine::ParseJson(text, parsed, why)) {
        fuzz::Palette palette;
        (void)engine::ReadDataAsset(parsed, "fuzz.json", palette);
    }
    // Runs after both worlds have left scope. Clearing between inputs keeps assets loaded for one
    // from influencing the next, so a failure can be repeated from its input alone.
    engine::AssetDatabase::Clear();
    return 0;
}
