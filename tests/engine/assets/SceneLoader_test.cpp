// Scene files: every field kind read through Fields, forward references, event lists and
// the one-line-per-error reports.
#include "engine/assets/SceneLoader.h"

#include <gtest/gtest.h>

#include "AssetTestTypes.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"

namespace {

using namespace assets_test;
using engine::SceneLoader;

// Every test gets a fresh fixture object, so the asset root is set up before SetUp and stays until
// the test body has ended. RegisterAssetTestTypes runs again for each test in the same process, so
// it has to tolerate being called repeatedly.
class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterAssetTestTypes(); }
    ScopedAssetRoot root_;
};

// Gives null both when the scene has no object of that name and when the object lacks a T, so
// callers assert the pointer before using it. T appears only in the return type and must be named
// at the call. The component still belongs to the scene, so the pointer is good only as long as
// the scene is.
template <class T>
T* Find(engine::Scene& scene, const std::string& object) {
    engine::GameObject* o = scene.Find(object);
    return o ? o->GetComponent<T>() : nullptr;
}

TEST_F(SceneLoaderTest, ReadsEveryFieldKindAndKeepsDefaultsOfAbsentMembers) {
    // The text is parsed directly, and the second argument is only the name that error lines start
    // with. "count" is left out on purpose so that its default can be checked below.
    auto result = SceneLoader::LoadSceneText(R"({
      "name": "Kinds",
      "objects": [{
        "name": "Box", "tag": "Player", "active": false,
        "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2},
        "components": [{"type": "AssetsTestCrate", "enabled": false, "fields": {
          "flag": true, "speed": 0.25, "label": "big", "size": [3, 4], "offset": [5, 6, 7],
          "turn": [0, 0, 0.70710677, 0.70710677], "tint": "#ff000080", "mode": "Done",
          "prices": [{"resName": "Ore", "amount": 3}, {"amount": 1}],
          "grid": [[1, 2], [], [3]],
          "palette": "palettes/Warm.json"
        }}]
      }]})",
                                             "kinds.json");
    // ASSERT leaves the test here if loading failed, which keeps the lines below from
    // dereferencing a scene that a failed load does not deliver. The joined errors are printed so
    // the cause shows in the test log.
    ASSERT_TRUE(result.ok()) << engine::JoinErrors(result.errors);
    engine::GameObject* box = result.scene->Find("Box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->tag(), "Player");
    EXPECT_FALSE(box->activeSelf());
    EXPECT_EQ(box->transform().localPosition(), glm::vec3(1, 2, 3));
    // Three numbers for a rotation are Euler angles in degrees, while the four numbers of "turn"
    // are a quaternion in x, y, z, w order. The angle is read back after conversion, hence the
    // tolerance instead of exact equality.
    EXPECT_NEAR(box->transform().localEulerAngles().y, 90.0f, 1e-3f);
    // A single number for the scale is spread over all three axes, so 2 becomes (2, 2, 2).
    EXPECT_EQ(box->transform().localScale(), glm::vec3(2));

    auto* crate = box->GetComponent<Crate>();
    ASSERT_NE(crate, nullptr);
    EXPECT_FALSE(crate->enabled());
    EXPECT_TRUE(crate->flag);
    EXPECT_EQ(crate->count, 7) << "an absent member keeps the default";
    EXPECT_FLOAT_EQ(crate->speed, 0.25f);
    EXPECT_EQ(crate->label, "big");
    EXPECT_EQ(crate->size, glm::vec2(3, 4));
    EXPECT_EQ(crate->offset, glm::vec3(5, 6, 7));
    EXPECT_FLOAT_EQ(crate->turn.z, 0.70710677f);
    EXPECT_FLOAT_EQ(crate->turn.w, 0.70710677f);
    // Each pair of hex digits is divided by 255: ff gives 1, 00 gives 0, and 80 is 128, so alpha
    // is about 0.502. The outer parentheses keep the macro from splitting its arguments at the
    // commas inside the braces.
    EXPECT_EQ(crate->tint, (engine::Color{1, 0, 0, 128 / 255.0f}));
    EXPECT_EQ(crate->mode, Mode::Done);
    ASSERT_EQ(crate->prices.size(), 2u);
    EXPECT_EQ(crate->prices[0].resName, "Ore");
    EXPECT_EQ(crate->prices[0].amount, 3);
    // The second record names only "amount". Defaults therefore hold inside the records of a list
    // too, and nothing carries over from the "Ore" record before it.
    EXPECT_EQ(crate->prices[1].resName, "");
    EXPECT_EQ(crate->prices[1].amount, 1);
    // The empty inner list has to survive as a row of its own. If it were dropped, [3] would move
    // from index 1 + 1 to index 1 and the grid would have two rows.
    EXPECT_EQ(crate->grid, (std::vector<std::vector<int>>{{1, 2}, {}, {3}}));
    // The field holds a path in the file but a loaded asset in the component. The handle keeps
    // both, so the weights come from the palette's own file and the path is still there as it was
    // written.
    ASSERT_TRUE(crate->palette);
    EXPECT_EQ(crate->palette->weights, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(crate->palette.path, "palettes/Warm.json");
}

TEST_F(SceneLoaderTest, ReferencesResolveForwardAndByEveryForm) {
    // Every reference names something that comes later in the file.
    auto result = SceneLoader::LoadSceneText(R"({
      "objects": [
        {"name": "First", "components": [{"type": "AssetsTestCrate", "fields": {
          "target": {"ref": "second"},
          "anchor": {"ref": "second"},
          "partner": {"ref": "secondCrate"},
          "openable": {"ref": "second", "component": "AssetsTestCrate"},
          "crates": [{"ref": "secondCrate"}, null, {"ref": "second"}]
        }}]},
        {"name": "Second", "id": "second", "children": [{"name": "Inner"}],
         "components": [{"type": "AssetsTestLid"}, {"type": "AssetsTestCrate", "id": "secondCrate"}]}
      ]})",
                                             "refs.json");
    ASSERT_TRUE(result.ok()) << engine::JoinErrors(result.errors);
    auto* first = Find<Crate>(*result.scene, "First");
    auto* second = Find<Crate>(*result.scene, "Second");
    ASSERT_TRUE(first && second);
    // One id, "second", serves several field types: the object itself here, its Transform on the
    // next line. The type of the field decides what is taken from the object.
    EXPECT_EQ(first->target.Get(), &second->gameObject());
    EXPECT_EQ(first->anchor.Get(), &second->transform()) << "an object given for a Transform field";
    EXPECT_EQ(first->partner.Get(), second);
    // The cast turns the crate pointer into a pointer to its IOpenable base, whose address may
    // differ from the crate's own. The reference must hold that converted pointer, not the raw
    // address of the component.
    EXPECT_EQ(first->openable.Get(), static_cast<IOpenable*>(second)) << "a reference to an interface";
    ASSERT_EQ(first->crates.size(), 3u);
    EXPECT_EQ(first->crates[0].Get(), second);
    // A null entry keeps its place as an empty reference. Three entries in the file give three in
    // the list, so the entry after it stays at index 2.
    EXPECT_FALSE(first->crates[1]);
    // "Second" carries a lid before its crate, so the first match means the first component that
    // fits the field's type, not the first component on the object.
    EXPECT_EQ(first->crates[2].Get(), second) << "an object given for a component field: its first match";
}

// The listener list of an event field becomes the event's scene listeners; how an event
// calls them is EventList's own (tests/engine/core/EventList_test.cpp).
TEST_F(SceneLoaderTest, AnEventListsListenersBecomeItsSceneListeners) {
    engine::Engine engine;
    auto result = SceneLoader::LoadSceneText(R"({
      "objects": [
        {"name": "Button", "components": [{"type": "AssetsTestCrate", "fields": {
          "onOpened": [{"target": {"ref": "door"}, "component": "AssetsTestCrate", "operation": "Open"}]}}]},
        {"name": "Door", "id": "door", "components": [{"type": "AssetsTestCrate"}]}
      ]})",
                                             "events.json");
    ASSERT_TRUE(result.ok()) << engine::JoinErrors(result.errors);
    // The scene is moved into the world, so result.scene must not be used from here on. The
    // reference is valid while the world keeps the scene, and engine lives to the end of the test.
    engine::Scene& scene = engine.world().AddScene(std::move(result.scene));
    auto* button = Find<Crate>(scene, "Button");
    auto* door = Find<Crate>(scene, "Door");
    ASSERT_TRUE(button && door);

    ASSERT_EQ(button->onOpened.listeners.size(), 1u);
    const engine::PersistentListener& listener = button->onOpened.listeners[0];
    EXPECT_EQ(listener.target.Get(), &door->gameObject());
    EXPECT_EQ(listener.component, "AssetsTestCrate");
    EXPECT_EQ(listener.operation, "Open");
    // The call goes by the names in the listener: the target object, its AssetsTestCrate
    // component, then the operation "Open". The door's counter going from 0 to 1 shows that the
    // loaded data is enough to make that call.
    button->onOpened.Invoke();
    EXPECT_EQ(door->opened, 1);
}

TEST_F(SceneLoaderTest, WidgetRectSetsItsRectTransformPlacedFirst) {
    // Registered before loading because the "rect" member creates a UI component, which the file
    // does not list under "components".
    engine::RegisterUiTypes();
    auto result = SceneLoader::LoadSceneText(R"({"objects": [{"name": "Badge",
      "rect": {"anchorMin": [0, 1], "sizeDelta": [64, 32]},
      "components": [{"type": "AssetsTestLid"}]}]})",
                                             "ui.json");
    ASSERT_TRUE(result.ok()) << engine::JoinErrors(result.errors);
    const auto& components = result.scene->Find("Badge")->components();
    // The three are the Transform at index 0, the RectTransform made from "rect" at index 1 and
    // the listed lid at index 2. Code that counts on these positions breaks if the order changes.
    ASSERT_EQ(components.size(), 3u);
    // The list holds base pointers, so the dynamic_cast gives null when another type sits in this
    // slot. That checks the type and the position in one step.
    auto* rect = dynamic_cast<engine::RectTransform*>(components[1].get());
    ASSERT_NE(rect, nullptr) << "right after the Transform";
    EXPECT_EQ(rect->anchorMin, glm::vec2(0, 1));
    EXPECT_EQ(rect->sizeDelta, glm::vec2(64, 32));
    EXPECT_EQ(rect->anchorMax, glm::vec2(0.5f, 0.5f)) << "default kept";

    // Only the key is misspelled here. The error names the component, RectTransform, although the
    // file wrote "rect", so the line has the same shape as one for a listed component.
    auto bad = SceneLoader::LoadSceneText(R"({"objects": [{"name": "Badge", "rect": {"anchorMni": [0, 1]}}]})", "ui.json");
    ASSERT_EQ(bad.errors.size(), 1u);
    EXPECT_EQ(bad.errors[0].Text(), "ui.json: Badge (RectTransform).anchorMni: unknown field");
}

// A case must contain exactly one mistake, since the test expects one error and compares its whole
// text. The members point at string literals, which live for the whole program, so nothing has to
// be copied or freed.
struct ErrorCase {
    const char* what;
    const char* fields;  // the crate's "fields" member on object Player/Rig
    const char* line;    // the one expected error line
};

// One Crate on Player/Rig with the given fields; "lid" and "rigLid" exist to be referenced.
std::string RigScene(const std::string& fields) {
    // The fields text is pasted in as it is and must be a complete JSON object. The closing run
    // after it ends, in turn, the crate, Rig's components, Rig, Player's children, Player, the
    // objects list and the scene.
    return R"({"name": "Game", "objects": [{"name": "Player", "children": [{"name": "Rig", "id": "rig",
      "components": [{"type": "AssetsTestLid", "id": "rigLid"}, {"type": "AssetsTestCrate", "fields": )" +
           fields + "}]}]}]}";
}

TEST_F(SceneLoaderTest, EachKindOfErrorIsOneLineWithFileObjectAndField) {
    // The place in each line is built up as file, object path, component type in brackets, then
    // field, with [n] for list entries counted from 0. 3000000000 fails because a 32-bit int ends
    // at 2147483647. The colour case needs the R"x( delimiter, as its text contains a bracket
    // followed by a quote, which would end a plain raw string.
    const ErrorCase cases[] = {
        {"wrong value type", R"({"count": "ten"})",
         R"(assets/scenes/Game.json: Player/Rig (AssetsTestCrate).count: expected a number, got "ten")"},
        {"fraction for an int", R"({"count": 2.5})",
         "assets/scenes/Game.json: Player/Rig (AssetsTestCrate).count: expected an integer, got 2.5"},
        {"int out of range", R"({"count": 3000000000})",
         "assets/scenes/Game.json: Player/Rig (AssetsTestCrate).count: integer out of range: 3000000000"},
        {"unknown field", R"({"cuont": 3})",
         "assets/scenes/Game.json: Player/Rig (AssetsTestCrate).cuont: unknown field"},
        {"wrong type inside a record of a list", R"({"prices": [{"amount": 1}, {"amount": true}]})",
         "assets/scenes/Game.json: Player/Rig (AssetsTestCrate).prices[1].amount: expected a number, got true"},
        {"unknown field inside a record", R"({"prices": [{"amonut": 1}]})",
         "assets/scenes/Game.json: Player/Rig (AssetsTestCrate).prices[0].amonut: unknown field"},
        {"unknown enum name", R"({"mode": "Sleeping"})",
         R"(assets/scenes/Game.json: Player/Rig (AssetsTestCrate).mode: unknown value "Sleeping" (one of: Idle, Busy, Done))"},
        {"bad vector", R"({"offset": [1, 2]})",
         "assets/scenes/Game.json: Player/Rig (AssetsTestCrate).offset: expected [x, y, z], got [1, 2]"},
        {"bad colour", R"({"tint": "#ff00"})",
         R"x(assets/scenes/Game.json: Player/Rig (AssetsTestCrate).tint: expected a colour [r, g, b(, a)] or "#rrggbb(aa)", got "#ff00")x"},
        {"dangling reference", R"({"partner": {"ref": "nobody"}})",
         R"(assets/scenes/Game.json: Player/Rig (AssetsTestCrate).partner: no object or component with id "nobody")"},
        {"reference of the wrong type", R"({"partner": {"ref": "rigLid"}})",
         R"(assets/scenes/Game.json: Player/Rig (AssetsTestCrate).partner: "rigLid" is a AssetsTestLid, expected a AssetsTestCrate)"},
        {"object without the component", R"({"crates": [{"ref": "rig", "component": "AssetsTestLid"}]})",
         "assets/scenes/Game.json: Player/Rig (AssetsTestCrate).crates[0]: AssetsTestLid on \"rig\" is not a AssetsTestCrate"},
        {"unknown operation", R"({"onOpened": [{"target": {"ref": "rig"}, "component": "AssetsTestCrate", "operation": "Opne"}]})",
         R"(assets/scenes/Game.json: Player/Rig (AssetsTestCrate).onOpened[0].operation: AssetsTestCrate has no operation "Opne")"},
        {"listener target lacks the component", R"({"onOpened": [{"target": {"ref": "rig"}, "component": "AssetsTestAbstractPart", "operation": "Use"}]})",
         R"(assets/scenes/Game.json: Player/Rig (AssetsTestCrate).onOpened[0].component: object "rig" has no AssetsTestAbstractPart component)"},
        {"missing asset file", R"({"palette": "palettes/Cold.json"})",
         "assets/scenes/Game.json: Player/Rig (AssetsTestCrate).palette: missing asset file: palettes/Cold.json"},
        {"asset path leaving assets/", R"({"palette": "../scene_assets/palettes/Warm.json"})",
         "assets/scenes/Game.json: Player/Rig (AssetsTestCrate).palette: asset path leaves the assets folder: ../scene_assets/palettes/Warm.json"},
        {"asset of another data type", R"({"spawn": "palettes/Warm.json"})",
         "assets/scenes/Game.json: Player/Rig (AssetsTestCrate).spawn: scene_assets/palettes/Warm.json: not a template file: expected {\"template\": {...}}"},
    };
    for (const ErrorCase& c : cases) {
        // Adds the case's name to any failure message in this round. A failed ASSERT leaves the
        // whole test, so the cases after it do not run, while a failed EXPECT lets the loop go on.
        SCOPED_TRACE(c.what);
        auto result = SceneLoader::LoadSceneText(RigScene(c.fields), "assets/scenes/Game.json");
        EXPECT_FALSE(result.ok()) << "no scene when there is an error";
        // Exactly one error also means that a bad value sets off no follow-up errors. The check
        // comes before errors[0] is read, so an empty list is never indexed.
        ASSERT_EQ(result.errors.size(), 1u) << engine::JoinErrors(result.errors);
        EXPECT_EQ(result.errors[0].Text(), c.line);
    }
}

TEST_F(SceneLoaderTest, StructuralErrorsAreReportedWithTheirPlace) {
    struct Case {
        const char* what;
        const char* text;
        const char* line;
    };
    // Problems with an object itself carry no component in brackets, as in "A.transform.scale". A
    // duplicate id is blamed on the second holder, B, and not on A. The JSON case quotes the
    // parser's own message, so a change in the library's wording fails it; column 14 is the
    // closing brace right after the opening square bracket.
    const Case cases[] = {
        {"unknown component type", R"({"objects": [{"name": "A", "components": [{"type": "Jetpack"}]}]})",
         R"(s.json: A (Jetpack): unknown component type "Jetpack")"},
        {"abstract component type", R"({"objects": [{"name": "A", "components": [{"type": "AssetsTestAbstractPart"}]}]})",
         "s.json: A (AssetsTestAbstractPart): AssetsTestAbstractPart is abstract: name a concrete type"},
        {"enabled flag on a plain component", R"({"objects": [{"name": "A", "components": [{"type": "AssetsTestLid", "enabled": false}]}]})",
         "s.json: A (AssetsTestLid).enabled: AssetsTestLid has no enabled flag"},
        {"unknown object member", R"({"objects": [{"name": "A", "children": [{"name": "B", "compnents": []}]}]})",
         "s.json: A/B.compnents: unknown member"},
        {"bad transform value", R"({"objects": [{"name": "A", "transform": {"scale": "big"}}]})",
         R"(s.json: A.transform.scale: expected a number or [x, y, z], got "big")"},
        {"zero quaternion", R"({"objects": [{"name": "A", "transform": {"rotation": [0, 0, 0, 0]}}]})",
         "s.json: A.transform.rotation: a rotation quaternion cannot be zero"},
        {"duplicate id", R"({"objects": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]})",
         R"(s.json: B.id: id "x" is used twice in this file)"},
        {"not JSON", R"({"objects": [})", "s.json: not valid JSON: parse error at line 1, column 14: syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal"},
        {"not a scene", R"({"template": {}})", R"(s.json: not a scene file: expected {"name": ..., "objects": [...]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto result = SceneLoader::LoadSceneText(c.text, "s.json");
        EXPECT_FALSE(result.ok());
        ASSERT_EQ(result.errors.size(), 1u) << engine::JoinErrors(result.errors);
        EXPECT_EQ(result.errors[0].Text(), c.line);
    }
}

TEST_F(SceneLoaderTest, CollectsEveryErrorOfAFileAtOnce) {
    // Three of the mistakes are in A and one is in B. The unknown component does not stop the
    // crate after it from being read, and the bad count does not stop the label from being
    // checked.
    auto result = SceneLoader::LoadSceneText(R"({"objects": [
        {"name": "A", "components": [{"type": "Nope"}, {"type": "AssetsTestCrate", "fields": {"count": "x", "label": 3}}]},
        {"name": "B", "components": [{"type": "AssetsTestCrate", "fields": {"partner": {"ref": "ghost"}}}]}]})",
                                             "many.json");
    EXPECT_FALSE(result.ok());
    std::vector<std::string> lines;
    for (auto& e : result.errors) lines.push_back(e.Text());
    // The vectors are compared entry by entry, so the order counts as well as the text. The lines
    // follow the file from top to bottom, with the unresolved reference last.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         R"(many.json: A (Nope): unknown component type "Nope")",
                         R"(many.json: A (AssetsTestCrate).count: expected a number, got "x")",
                         "many.json: A (AssetsTestCrate).label: expected a string, got 3",
                         R"(many.json: B (AssetsTestCrate).partner: no object or component with id "ghost")",
                     }));
}

TEST_F(SceneLoaderTest, MissingFileAndFilesUnderTheAssetsFolderAreNamedAsDesignersSeeThem) {
    auto missing = SceneLoader::LoadScene(TestAsset("scenes/Nowhere.json"));
    ASSERT_EQ(missing.errors.size(), 1u);
    // The path in the message starts at the assets folder, and the reason follows directly because
    // a file that cannot be opened has no object or field to name.
    EXPECT_EQ(missing.errors[0].Text(), "scene_assets/scenes/Nowhere.json: cannot open the file");

    // The counterpart to the missing file: a scene that does exist, reached through the same
    // TestAsset call, has to load without errors.
    auto yard = SceneLoader::LoadScene(TestAsset("scenes/Yard.json"));
    EXPECT_TRUE(yard.ok()) << engine::JoinErrors(yard.errors);
}

TEST_F(SceneLoaderTest, TemplateThatContainsItselfIsAnErrorNotARecursion) {
    // LoopA uses LoopB, which uses LoopA again. The loader has to notice the repeat while LoopA is
    // still being loaded, or the nesting would never end.
    auto result = SceneLoader::LoadTemplate(TestAsset("templates/LoopA.json"));
    EXPECT_FALSE(result.ok());
    // Looks for the chain inside the joined text instead of comparing all of it, so whatever
    // stands around the chain may vary. The chain runs from the first file to its repeat, which
    // shows the designer the whole circle.
    EXPECT_NE(engine::JoinErrors(result.errors)
                  .find("template contains itself: scene_assets/templates/LoopA.json -> "
                        "scene_assets/templates/LoopB.json -> scene_assets/templates/LoopA.json"),
              std::string::npos)
        << engine::JoinErrors(result.errors);
}

}  // namespace
