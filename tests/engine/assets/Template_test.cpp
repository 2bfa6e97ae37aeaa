// Templates: copies made from the loaded form point at their own parts; assets stay shared.
#include "engine/assets/Template.h"

#include <gtest/gtest.h>

#include "AssetTestTypes.h"
#include "engine/assets/SceneLoader.h"
#include "engine/loop/Engine.h"

namespace {

using namespace assets_test;

// Members are destroyed in reverse order, so engine_ and the copies in its world go before root_
// gives up the asset root. Keep engine_ declared last.
class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterAssetTestTypes(); }
    ScopedAssetRoot root_;
    engine::Engine engine_;
};

TEST_F(TemplateTest, InternalReferencesOfEachCopyPointAtItsOwnPartsWhileAssetsStayShared) {
    std::string error;
    auto cart = engine::AssetDatabase::Load<engine::Template>("templates/Cart.json", error);
    ASSERT_TRUE(cart) << error;
    EXPECT_EQ(cart->name(), "Cart");
    // Instantiate is not told where to put a copy. It uses the world's active scene, which is why
    // one is created first although the variable itself is not needed.
    engine::Scene& scene = engine_.world().CreateScene("Yard");
    (void)scene;

    engine::GameObject& a = cart->Instantiate();
    engine::GameObject& b = cart->Instantiate();
    ASSERT_NE(&a, &b);
    // Both copies go through the same checks. A reference left pointing at the template's wheel,
    // or at the other copy's, fails here because each is compared with the wheel found under this
    // very copy.
    for (engine::GameObject* copy : {&a, &b}) {
        SCOPED_TRACE(copy == &a ? "first copy" : "second copy");
        auto* crate = copy->GetComponent<Crate>();
        engine::Transform* wheelTransform = copy->transform().Find("Wheel");
        ASSERT_TRUE(crate && wheelTransform);
        engine::GameObject& wheel = wheelTransform->gameObject();
        auto* wheelCrate = wheel.GetComponent<Crate>();
        EXPECT_EQ(crate->target.Get(), &wheel);
        EXPECT_EQ(crate->anchor.Get(), wheelTransform);
        EXPECT_EQ(crate->partner.Get(), wheelCrate);
        EXPECT_EQ(crate->openable.Get(), static_cast<IOpenable*>(wheelCrate));
        ASSERT_EQ(crate->crates.size(), 1u);
        EXPECT_EQ(crate->crates[0].Get(), wheelCrate);
        ASSERT_EQ(crate->onOpened.listeners.size(), 1u);
        EXPECT_EQ(crate->onOpened.listeners[0].target.Get(), &wheel);
        // Compares the palette's address with the one held by the template's root. References to
        // parts are redirected in a copy, but an asset handle is taken over as it is.
        EXPECT_EQ(crate->palette.get(), cart->root().GetComponent<Crate>()->palette.get())
            << "the asset is shared, not copied";
        EXPECT_EQ(copy->transform().localPosition(), glm::vec3(1, 0, 2)) << "the template's own placement";
        EXPECT_EQ(copy->scene(), &engine_.world().ActiveScene());
    }
    // Opening one copy's listener reaches that copy's wheel only.
    a.GetComponent<Crate>()->onOpened.Invoke();
    // Only the first copy's event was invoked, so its wheel stands at 1 and the other copy's at 0.
    // If both listeners shared a target, one of these two lines would fail.
    EXPECT_EQ(a.transform().Find("Wheel")->gameObject().GetComponent<Crate>()->opened, 1);
    EXPECT_EQ(b.transform().Find("Wheel")->gameObject().GetComponent<Crate>()->opened, 0);

    // The template itself still points at its own parts and is in no scene.
    const engine::GameObject& original = cart->root();
    EXPECT_EQ(original.scene(), nullptr);
    EXPECT_EQ(original.GetComponent<Crate>()->target.Get(), &original.transform().Find("Wheel")->gameObject());
}

TEST_F(TemplateTest, ReferencedTemplatesAreLoadedOnceAndShared) {
    auto result = engine::SceneLoader::LoadScene(TestAsset("scenes/Yard.json"));
    ASSERT_TRUE(result.ok()) << engine::JoinErrors(result.errors);
    std::string error;
    auto cart = engine::AssetDatabase::Load<engine::Template>("templates/Cart.json", error);
    auto* depot = result.scene->Find("Depot")->GetComponent<Crate>();
    // The scene loaded this template for Depot's "spawn" field, and the Load call above asked for
    // it separately. Equal addresses show that the second request got the object already in memory
    // and did not read a new one.
    EXPECT_EQ(depot->spawn.get(), cart.get());
}

TEST_F(TemplateTest, CopyOfADisabledBehaviourStaysDisabledAndGetsNoStart) {
    auto result = engine::SceneLoader::LoadTemplateText(
        R"({"template": {"name": "Off", "components": [{"type": "AssetsTestCrate", "enabled": false}]}})", "off.json");
    ASSERT_TRUE(result.ok()) << engine::JoinErrors(result.errors);
    engine_.world().CreateScene("Main");
    // A template loaded from text arrives in result.loaded and can be instantiated without a file
    // on disk. The flag is read before any Tick, so it comes from the copying alone.
    engine::GameObject& copy = result.loaded->Instantiate();
    EXPECT_FALSE(copy.GetComponent<Crate>()->enabled());
}

TEST_F(TemplateTest, ReferenceToADestroyedObjectCopiesAsNone) {
    engine::Scene& scene = engine_.world().CreateScene("Main");
    engine::GameObject& outside = scene.CreateObject("Outside");
    // This object is built by hand and belongs to no scene. Ownership passes to the Template
    // below, so root is empty after the move and must not be used again.
    auto root = std::make_unique<engine::GameObject>("Holder");
    // The reference leads out of the template to an object in the scene, so copying has no part of
    // its own to redirect it to.
    root->AddComponent<Crate>().partner = &outside.AddComponent<Crate>();
    engine::Template holder(std::move(root));

    engine::Destroy(&outside);
    // After this frame the template's reference names an object that no longer exists. Instantiate
    // has to notice that and leave the copy's field empty instead of passing on a stale pointer.
    engine_.Tick();  // freed at the end of the frame
    engine::GameObject& copy = holder.Instantiate();
    EXPECT_FALSE(copy.GetComponent<Crate>()->partner);
}

}  // namespace

namespace {
// A level places facilities by naming their template files; each instance is a copy of the
// template's loaded form whose inner references point inside that instance.
TEST_F(TemplateTest, ObjectsMayBeInstancesOfTemplateFiles) {
    // The first child gives its own name and position, the second gives neither, so the pair shows
    // what an instance replaces and what it takes over from the template.
    auto result = engine::SceneLoader::LoadTemplateText(R"({"template": {"name": "Yard", "children": [
        {"name": "Left", "template": "templates/Cart.json", "transform": {"position": [-5, 0, 0]}},
        {"template": "templates/Cart.json"}]}})", "Yard.json");
    ASSERT_TRUE(result.ok()) << engine::JoinErrors(result.errors);
    const auto& yard = result.loaded->root();
    ASSERT_EQ(yard.children().size(), 2u);
    const auto& left = *yard.children()[0];
    const auto& right = *yard.children()[1];
    EXPECT_EQ(left.name(), "Left");
    EXPECT_EQ(right.name(), "Cart");  // the template's own name unless the instance gives one
    // The given position replaces the template's and is not added to it: x is -5, not -5 + 1 = -4.
    // Right gives no transform and keeps the template's (1, 0, 2).
    EXPECT_EQ(left.transform().localPosition(), glm::vec3(-5, 0, 0));
    EXPECT_EQ(right.transform().localPosition(), glm::vec3(1, 0, 2));
    auto* leftCrate = left.GetComponent<Crate>();
    auto* rightCrate = right.GetComponent<Crate>();
    ASSERT_TRUE(leftCrate && rightCrate);
    // The target is the first child of the same instance. Copies made during loading thus redirect
    // their inner references just as Instantiate does.
    EXPECT_EQ(leftCrate->target.Get(), left.children()[0].get());
    EXPECT_EQ(rightCrate->target.Get(), right.children()[0].get());

    auto bad = engine::SceneLoader::LoadTemplateText(
        R"({"template": {"name": "Yard", "children": [{"name": "Gone", "template": "templates/NoSuch.json",
            "overrides": [{"path": "Wheel", "component": "AssetsTestCrate", "fields": {"count": 1}}]}]}})",
        "Yard.json");
    ASSERT_FALSE(bad.ok());
    ASSERT_EQ(bad.errors.size(), 1u) << "the overrides of a missing template add nothing to its error";
    // The place is the instance's full path with the name given in the outer file, as the template
    // that could have supplied a name was not found.
    EXPECT_EQ(bad.errors[0].object, "Yard/Gone");
    EXPECT_EQ(bad.errors[0].field, "template");
}
}  // namespace

namespace {
// An arena made of fighter templates names the fighters' parts through the instances:
// the ids inside a template stay its own, so a path of child names reaches below it.
TEST_F(TemplateTest, ReferencesReachIntoInstancesByPath) {
    // The outer file gives each instance an id of its own. A reference first finds the instance by
    // "ref", then walks down from it by child names in "path", so the same "Wheel" leads to
    // different objects under "cart" and "second".
    auto result = engine::SceneLoader::LoadTemplateText(R"({"template": {"name": "Yard",
        "components": [{"type": "AssetsTestCrate", "fields": {
            "target": {"ref": "cart", "path": "Wheel"},
            "anchor": {"ref": "second", "path": "Wheel"},
            "partner": {"ref": "cart", "component": "AssetsTestCrate"},
            "crates": [{"ref": "cart", "path": "Wheel", "component": "AssetsTestCrate"},
                       {"ref": "second", "path": "Wheel"}],
            "onOpened": [{"target": {"ref": "second", "path": "Wheel"}, "component": "AssetsTestCrate",
                          "operation": "Open"}]}}],
        "children": [
            {"name": "A", "id": "cart", "template": "templates/Cart.json"},
            {"name": "B", "id": "second", "template": "templates/Cart.json"}]}})", "Yard.json");
    ASSERT_TRUE(result.ok()) << engine::JoinErrors(result.errors);
    const auto& yard = result.loaded->root();
    const auto& a = *yard.children()[0];
    const auto& b = *yard.children()[1];
    auto* crate = yard.GetComponent<Crate>();
    EXPECT_EQ(crate->target.Get(), a.children()[0].get());
    // The type rules of plain references apply after the path has been walked: a Transform field
    // takes the Transform of the object found, and a crate field takes its crate, with or without
    // "component" being given.
    EXPECT_EQ(crate->anchor.Get(), &b.children()[0]->transform());
    EXPECT_EQ(crate->partner.Get(), a.GetComponent<Crate>());
    ASSERT_EQ(crate->crates.size(), 2u);
    EXPECT_EQ(crate->crates[0].Get(), a.children()[0]->GetComponent<Crate>());
    EXPECT_EQ(crate->crates[1].Get(), b.children()[0]->GetComponent<Crate>());
    ASSERT_EQ(crate->onOpened.listeners.size(), 1u);
    EXPECT_EQ(crate->onOpened.listeners[0].target.Get(), b.children()[0].get());

    // A path that leads nowhere is an error naming the reference's id and the path.
    for (const char* path : {"Wheel/Spoke", "Wheell", "Wheel/", "/Wheel"}) {
        // The path is spliced into otherwise valid JSON, so it is the only mistake. "Wheel/Spoke"
        // goes one level too deep, "Wheell" is misspelled, and the last two have a slash at an
        // end, which is not trimmed away but counts as no match.
        const std::string text = std::string(R"({"template": {"name": "Yard",
            "components": [{"type": "AssetsTestCrate", "fields": {"target": {"ref": "cart", "path": ")") +
                                 path + R"("}}}],
            "children": [{"name": "A", "id": "cart", "template": "templates/Cart.json"}]}})";
        auto bad = engine::SceneLoader::LoadTemplateText(text, "Yard.json");
        ASSERT_FALSE(bad.ok()) << path;
        ASSERT_EQ(bad.errors.size(), 1u) << engine::JoinErrors(bad.errors);
        EXPECT_EQ(bad.errors[0].field, "target");
        // Searches for the path with its quotes, so "Wheel/" cannot pass on a message that merely
        // speaks of "Wheel". Both the id and the path must appear exactly as the file wrote them.
        EXPECT_NE(bad.errors[0].message.find(std::string("\"cart\" has no object at path \"") + path + "\""),
                  std::string::npos)
            << bad.errors[0].message;
    }
}

// A level tunes the facilities and merchants it places: overrides set fields of components
// inside an instance and leave the template, and every other field, as they were.
TEST_F(TemplateTest, OverridesSetFieldsInsideAnInstanceOnly) {
    // An override without "path" applies to the instance's root, and one without "index" to the
    // first component of the named type. "Pair" is a plain object, so overrides also work without
    // a template, on the components listed beside them.
    auto result = engine::SceneLoader::LoadTemplateText(R"({"template": {"name": "Yard", "children": [
        {"name": "A", "template": "templates/Cart.json", "overrides": [
            {"path": "Wheel", "component": "AssetsTestCrate", "fields": {"count": 3, "target": {"ref": "post"}}},
            {"component": "AssetsTestCrate", "fields": {"label": "tuned"}}]},
        {"name": "B", "template": "templates/Cart.json"},
        {"name": "Post", "id": "post"},
        {"name": "Pair", "components": [{"type": "AssetsTestCrate"}, {"type": "AssetsTestCrate"}],
         "overrides": [{"component": "AssetsTestCrate", "index": 1, "fields": {"count": 2}}]}]}})", "Yard.json");
    ASSERT_TRUE(result.ok()) << engine::JoinErrors(result.errors);
    const auto& yard = result.loaded->root();
    const auto& a = *yard.children()[0];
    const auto& b = *yard.children()[1];
    auto* wheel = a.children()[0]->GetComponent<Crate>();
    EXPECT_EQ(wheel->count, 3);
    EXPECT_EQ(wheel->label, "wheel") << "fields the override leaves out keep the template's value";
    EXPECT_EQ(wheel->target.Get(), yard.children()[2].get()) << "references name the outer file's ids";
    EXPECT_EQ(a.GetComponent<Crate>()->label, "tuned");
    EXPECT_EQ(a.GetComponent<Crate>()->partner.Get(), wheel) << "the copy's own references stay its own";
    // B comes from the same template as A but has no overrides, so it must still show the
    // template's 7 and "crate". A value written into the shared template would turn up here.
    EXPECT_EQ(b.children()[0]->GetComponent<Crate>()->count, 7);
    EXPECT_EQ(b.GetComponent<Crate>()->label, "crate");
    const auto& pair = yard.children()[3]->components();
    // Slot 0 is the Transform, so the two crates sit at 1 and 2. "index" counts only components of
    // the named type, starting from 0, so index 1 is the crate in slot 2.
    EXPECT_EQ(static_cast<Crate*>(pair[1].get())->count, 7);
    EXPECT_EQ(static_cast<Crate*>(pair[2].get())->count, 2) << "index picks the second crate";

    std::string error;
    auto cart = engine::AssetDatabase::Load<engine::Template>("templates/Cart.json", error);
    // Load hands back the shared template, the one both instances were copied from. Its wheel
    // still has 7, so the 3 went into A's copy alone.
    EXPECT_EQ(cart->root().children()[0]->GetComponent<Crate>()->count, 7);

    // The expected field depends on what is wrong. A fault in the override entry gives its place,
    // such as "overrides[0].path"; a missing component gives no field at all; a bad field of a
    // component that was found gives just that field's name.
    struct Case {
        const char* override;
        const char* field;
        const char* message;
    } cases[] = {
        {R"({"path": "Hub", "component": "AssetsTestCrate", "fields": {}})", "overrides[0].path",
         "no object at path \"Hub\""},
        {R"({"path": "Wheel", "component": "AssetsTestLid", "fields": {}})", "", "no AssetsTestLid component"},
        {R"({"path": "Wheel", "component": "AssetsTestCrate", "index": 1, "fields": {}})", "",
         "no AssetsTestCrate component number 1"},
        {R"({"path": "Wheel", "component": "AssetsTestCrate", "fields": {"cuont": 1}})", "cuont", "unknown field"},
        {R"({"path": "Wheel", "component": "AssetsTestCrate"})", "overrides[0].fields", "expected an object"},
    };
    for (const Case& c : cases) {
        // Each override is the only entry in its list, which is why the expected places all say
        // overrides[0].
        auto bad = engine::SceneLoader::LoadTemplateText(
            std::string(R"({"template": {"name": "Yard", "children": [{"name": "A", "template": "templates/Cart.json",
                "overrides": [)") + c.override + "]}]}}",
            "Yard.json");
        ASSERT_FALSE(bad.ok()) << c.override;
        ASSERT_EQ(bad.errors.size(), 1u) << engine::JoinErrors(bad.errors);
        EXPECT_EQ(bad.errors[0].field, c.field) << c.override;
        EXPECT_NE(bad.errors[0].message.find(c.message), std::string::npos) << bad.errors[0].message;
    }
}

// The outer file wires into a copy through "parts" (ids of its own for the copy's parts,
// added components) and "overrides" (fields that replace the template's while the rest, the
// copy's inner references among them, stay as copied).
TEST_F(TemplateTest, InstancesNamePartsAndChangeTheirFields) {
    // The wiring runs both ways: the cart's override refers to "lamp", which comes later, and the
    // lamp refers to "wheel", an id given under "parts". Neither can be resolved until the copy is
    // made and all ids of the outer file are known.
    auto result = engine::SceneLoader::LoadTemplateText(R"({"template": {"name": "Yard", "children": [
        {"name": "Cart", "template": "templates/Cart.json",
         "overrides": [
             {"component": "AssetsTestCrate", "fields": {"label": "root", "onOpened": [
                 {"target": {"ref": "lamp"}, "component": "AssetsTestCrate", "operation": "Open"}]}},
             {"path": "Wheel", "component": "AssetsTestCrate", "fields": {"count": 3}}],
         "parts": {"Wheel": {"id": "wheel", "active": false, "transform": {"position": [0, 2, 0]},
                             "components": [{"type": "AssetsTestLid", "fields": {"hinges": 5}}]}}},
        {"name": "Lamp", "id": "lamp", "components": [
            {"type": "AssetsTestCrate", "fields": {"target": {"ref": "wheel"}}}]}]}})", "Yard.json");
    ASSERT_TRUE(result.ok()) << engine::JoinErrors(result.errors);
    const auto& yard = result.loaded->root();
    const auto& cart = *yard.children()[0];
    const auto& lamp = *yard.children()[1];
    const engine::GameObject& wheel = *cart.children()[0];

    auto* rootCrate = cart.GetComponent<Crate>();
    ASSERT_NE(rootCrate, nullptr);
    EXPECT_EQ(rootCrate->label, "root");
    EXPECT_EQ(rootCrate->target.Get(), &wheel) << "fields not named keep the copy's own references";
    // The template's own list already has one listener. Adding to it would give two, so a size of
    // 1 together with the lamp as target proves that the list was replaced.
    ASSERT_EQ(rootCrate->onOpened.listeners.size(), 1u) << "a list given replaces the template's";
    EXPECT_EQ(rootCrate->onOpened.listeners[0].target.Get(), &lamp);

    EXPECT_FALSE(wheel.activeSelf());
    EXPECT_EQ(wheel.transform().localPosition(), glm::vec3(0, 2, 0));
    // Only the position was given in the part's transform, so the scale of 0.5 still comes from
    // the template. Transform values are replaced one by one, not as a block.
    EXPECT_EQ(wheel.transform().localScale(), glm::vec3(0.5f)) << "what the part does not give stays";
    EXPECT_EQ(wheel.GetComponent<Crate>()->count, 3);
    EXPECT_EQ(wheel.GetComponent<Crate>()->label, "wheel");
    // Components listed for a part are added to those it was copied with. The wheel's crate,
    // checked just above, is still there beside the new lid.
    ASSERT_NE(wheel.GetComponent<Lid>(), nullptr);
    EXPECT_EQ(wheel.GetComponent<Lid>()->hinges, 5);
    EXPECT_EQ(lamp.GetComponent<Crate>()->target.Get(), &wheel) << "the part's id names the copy's part";

    // A template's own ids stay private: an outer reference to one is still an error.
    struct Case {
        const char* object;
        const char* field;
    };
    // A part that does not exist is reported on the instance, as "parts.Axle", while a wrong
    // member in a part that does exist is reported on the part, Yard/Cart/Wheel. "parts" needs a
    // "template" beside it. In the last case "wheel" is unknown because, unlike above, no part was
    // given that id.
    const std::pair<const char*, Case> bad[] = {
        {R"({"name": "Cart", "template": "templates/Cart.json", "parts": {"Axle": {"id": "a"}}})",
         {"Yard/Cart", "parts.Axle"}},
        // Field values belong in "overrides", not on the instance or its parts.
        {R"({"name": "Cart", "template": "templates/Cart.json", "fields": {"AssetsTestLid": {"hinges": 1}}})",
         {"Yard/Cart", "fields"}},
        {R"({"name": "Cart", "template": "templates/Cart.json", "parts": {"Wheel": {"fields": {"AssetsTestCrate": {"count": 1}}}}})",
         {"Yard/Cart/Wheel", "fields"}},
        {R"({"name": "Cart", "parts": {"Wheel": {"id": "w"}}})", {"Yard/Cart", "parts"}},
        {R"({"name": "Cart", "template": "templates/Cart.json", "components": [{"type": "AssetsTestCrate", "fields": {"target": {"ref": "wheel"}}}]})",
         {"Yard/Cart", "target"}},
    };
    for (const auto& [object, expected] : bad) {
        auto loaded = engine::SceneLoader::LoadTemplateText(
            std::string(R"({"template": {"name": "Yard", "children": [)") + object + "]}}", "Yard.json");
        ASSERT_FALSE(loaded.ok()) << object;
        ASSERT_EQ(loaded.errors.size(), 1u) << engine::JoinErrors(loaded.errors);
        // Object and field are checked apart from the message, so the wording may change without
        // breaking these cases, but the place a designer is sent to may not.
        EXPECT_EQ(loaded.errors[0].object, expected.object) << object;
        EXPECT_EQ(loaded.errors[0].field, expected.field) << object;
    }
}

// A part may take children of the outer file (a sword hung in a model's hand socket); they
// come after the part's own, and their ids and references are the outer file's.
TEST_F(TemplateTest, PartsTakeChildrenOfTheOuterFile) {
    // Flag and Lamp refer to each other, one from inside the copied wheel and one from outside it.
    // Added children therefore belong to the outer file's ids in both directions, whichever is
    // read first.
    auto result = engine::SceneLoader::LoadTemplateText(R"({"template": {"name": "Yard", "children": [
        {"name": "Cart", "template": "templates/Cart.json",
         "parts": {"Wheel": {"children": [
             {"name": "Flag", "id": "flag", "components": [{"type": "AssetsTestCrate", "fields": {"target": {"ref": "lamp"}}}]},
             {"name": "Basket", "template": "templates/Cart.json"}]}}},
        {"name": "Lamp", "id": "lamp", "components": [{"type": "AssetsTestCrate", "fields": {"target": {"ref": "flag"}}}]}]}})",
                                                        "Yard.json");
    ASSERT_TRUE(result.ok()) << engine::JoinErrors(result.errors);
    const auto& yard = result.loaded->root();
    // The path starts below Yard, so the root's own name is not part of it. Each step is a child's
    // name, and the result is a Transform, or null if a step fails.
    const auto* flag = yard.transform().FindPath("Cart/Wheel/Flag");
    ASSERT_NE(flag, nullptr);
    // Two children were added, Flag and then Basket, so Flag must be second to last. With n
    // children in all its index is n - 2, however many the template's wheel already had.
    EXPECT_EQ(flag->GetSiblingIndex(), flag->parent()->childCount() - 2) << "after the part's own children";
    EXPECT_NE(yard.transform().FindPath("Cart/Wheel/Basket/Wheel"), nullptr) << "an added child may be an instance";
    EXPECT_EQ(flag->gameObject().GetComponent<Crate>()->target.Get(), yard.children()[1].get());
    EXPECT_EQ(yard.children()[1]->GetComponent<Crate>()->target.Get(), &flag->gameObject());

    // "children" is an object here instead of a list. This must give one error at the part's
    // place, without trying to read the object as a child.
    auto bad = engine::SceneLoader::LoadTemplateText(R"({"template": {"name": "Yard", "children": [
        {"name": "Cart", "template": "templates/Cart.json", "parts": {"Wheel": {"children": {"name": "Flag"}}}}]}})",
                                                     "Yard.json");
    ASSERT_FALSE(bad.ok());
    ASSERT_EQ(bad.errors.size(), 1u);
    EXPECT_EQ(bad.errors[0].Text(), R"(Yard.json: Yard/Cart/Wheel.children: expected a list, got {"name": "Flag"})");
}
}  // namespace

// The level tools write tuned values back into the file an instance came from: every copy,
// made by the loader or by Instantiate, and every instance nested in one, knows its file.
TEST_F(TemplateTest, CopiesKnowTheirTemplateFileAndTheirInstanceRoot) {
    std::string error;
    // Train holds a Lamp of its own and a Car that is an instance of the Cart template, so each
    // copy of it contains parts from two files.
    auto train = engine::AssetDatabase::Load<engine::Template>("templates/Train.json", error);
    ASSERT_TRUE(train) << error;
    engine_.world().CreateScene("Main");
    // The template was loaded by its short path, but the file it remembers is the full one that
    // TestAsset builds. Comparisons have to use that form.
    const std::string trainFile = TestAsset("templates/Train.json").string();
    const std::string cartFile = TestAsset("templates/Cart.json").string();
    EXPECT_EQ(train->file(), trainFile);

    engine::GameObject& first = train->Instantiate();
    engine::GameObject& second = train->Instantiate();
    for (engine::GameObject* copy : {&first, &second}) {
        SCOPED_TRACE(copy == &first ? "first copy" : "second copy");
        engine::GameObject& lamp = copy->transform().Find("Lamp")->gameObject();
        engine::GameObject& car = copy->transform().Find("Car")->gameObject();
        engine::GameObject& wheel = car.transform().Find("Wheel")->gameObject();
        struct Case {
            const engine::GameObject* object;
            const engine::GameObject* root;
            std::string file;
        };
        // The nearest instance decides. Lamp belongs to the train copy, but Car is an instance
        // root itself, so it and its Wheel answer with Car and the cart's file although they also
        // sit inside the train.
        for (const Case& c : {Case{copy, copy, trainFile}, Case{&lamp, copy, trainFile}, Case{&car, &car, cartFile},
                              Case{&wheel, &car, cartFile}}) {
            SCOPED_TRACE(c.object->name());
            EXPECT_EQ(engine::TemplateInstanceRootOf(*c.object), c.root);
            EXPECT_EQ(engine::TemplateFileOf(*c.object), c.file);
        }
        // Nothing is added to the copy to remember it.
        EXPECT_EQ(copy->components().size(), train->root().components().size());
        EXPECT_EQ(car.components().size(), train->root().transform().Find("Car")->gameObject().components().size());
    }

    auto scene = engine::SceneLoader::LoadSceneText(
        R"({"objects": [{"name": "Parked", "template": "templates/Cart.json"}, {"name": "Plain"}]})", "yard.json");
    ASSERT_TRUE(scene.ok()) << engine::JoinErrors(scene.errors);
    EXPECT_EQ(engine::TemplateFileOf(*scene.scene->Find("Parked")), cartFile);
    // An object written directly in the scene has no instance root and an empty file name, so
    // callers can tell it from an instance without an error being raised.
    EXPECT_EQ(engine::TemplateInstanceRootOf(*scene.scene->Find("Plain")), nullptr);
    EXPECT_EQ(engine::TemplateFileOf(*scene.scene->Find("Plain")), "");
}
