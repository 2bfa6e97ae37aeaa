// A model as a template: one object per node, renderers on mesh nodes, bones that follow
// each copy, and what a skinned renderer hands the draw list.
#include "engine/model/ModelTemplate.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/loop/Engine.h"
#include "engine/model/ModelRenderer.h"
#include "engine/model/ModelTypes.h"
#include "engine/model/SkinnedMeshRenderer.h"
#include "support/GltfModels.h"
#include "support/RunGame.h"

namespace engine {
namespace {

// An assets folder holding models/Arm.glb and models/Tri.gltf.
struct ModelAssets {
    // Members are destroyed after the destructor's body has run, so the database has already
    // dropped its cache and left this root when the folder object goes.
    testing_support::TempDir dir;
    ModelAssets() {
        RegisterModelTypes();
        std::filesystem::create_directories(dir.path() / "models");
        testing_support::Arm().Write(dir.path() / "models" / "Arm.glb");
        testing_support::ColouredTriangle().Write(dir.path() / "models" / "Tri.gltf");
        AssetDatabase::SetRoot(dir.path());
        // Each test loads the same relative paths from a new folder, so anything cached by an
        // earlier test has to go first.
        AssetDatabase::Clear();
    }
    ~ModelAssets() {
        AssetDatabase::Clear();
        AssetDatabase::SetRoot("assets");
    }
    std::shared_ptr<Template> Load(const std::string& path) {
        std::string error;
        auto loaded = AssetDatabase::Load<Template>(path, error);
        // ASSERT_TRUE cannot be used in a function that returns a value. The callers assert on the
        // result themselves before they follow the pointer.
        EXPECT_TRUE(loaded) << error;
        return loaded;
    }
};

TEST(ModelTemplate, NodesBecomeObjectsAndMeshNodesGetRenderers) {
    ModelAssets assets;
    auto arm = assets.Load("models/Arm.glb");
    ASSERT_TRUE(arm);
    const GameObject& root = arm->root();
    EXPECT_EQ(root.name(), "Arm");
    EXPECT_TRUE(arm->file().empty());  // nothing for the level tools to write back into
    const Transform* elbow = root.transform().FindPath("Rig/Shoulder/Elbow");
    ASSERT_TRUE(elbow);
    EXPECT_EQ(elbow->localPosition(), glm::vec3(0, 1, 0));
    const Transform* skinObject = root.transform().FindPath("Rig/Skin");
    ASSERT_TRUE(skinObject);
    auto* skinned = skinObject->gameObject().GetComponent<SkinnedMeshRenderer>();
    ASSERT_TRUE(skinned);
    EXPECT_EQ(skinned->model.path, "models/Arm.glb");
    std::string error;
    // The pointers are compared, not the contents: the renderer in the template and a direct load
    // by the same path must hold one Model.
    EXPECT_EQ(skinned->model.get(), AssetDatabase::Load<Model>("models/Arm.glb", error).get());  // one shared copy
    ASSERT_EQ(skinned->bones.size(), 2u);
    // The bones stand in the order of the skin's joints, shoulder then elbow, because the vertices
    // pick their joints by that index. They point at transforms inside this same template.
    EXPECT_EQ(skinned->bones[0].Get(), root.transform().FindPath("Rig/Shoulder"));
    EXPECT_EQ(skinned->bones[1].Get(), elbow);

    auto tri = assets.Load("models/Tri.gltf");
    ASSERT_TRUE(tri);
    auto* renderer = tri->root().transform().FindPath("Tri")->gameObject().GetComponent<ModelRenderer>();
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->mesh, 0);
    EXPECT_NE(renderer->Mesh(), nullptr);
}

TEST(ModelTemplate, EachCopyDrawsWithItsOwnBones) {
    ModelAssets assets;
    auto arm = assets.Load("models/Arm.glb");
    ASSERT_TRUE(arm);
    Engine eng;
    eng.world().CreateScene("World");
    GameObject& a = arm->Instantiate();
    GameObject& b = arm->Instantiate();
    // Only b is moved and bent, after both copies exist. Copy a has to stay in its bind pose
    // below, which shows that the two share no transforms.
    b.transform().SetPosition({5, 0, 0});
    b.transform().FindPath("Rig/Shoulder/Elbow")->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));

    DrawList list;
    for (GameObject* copy : {&a, &b})
        copy->transform().FindPath("Rig/Skin")->gameObject().GetComponent<SkinnedMeshRenderer>()->AppendTo(list);
    ASSERT_EQ(list.skinnedMeshes.size(), 2u);
    ASSERT_EQ(list.joints.size(), 4u);
    // Two copies with two joints each give four matrices in one shared array. Copy a owns 0 and 1,
    // so copy b begins at 2.
    EXPECT_EQ(list.skinnedMeshes[1].firstJoint, 2u);
    const MeshData& mesh = *list.skinnedMeshes[0].mesh;
    // Copy a stands in its bind pose: every vertex where the file put it.
    for (const MeshData::Vertex& v : mesh.vertices) {
        // The joint numbers in a vertex count from the start of its own copy's matrices, so the
        // pointer passed is that copy's first joint.
        const glm::vec3 p = SkinPosition(&list.joints[0], v);
        EXPECT_NEAR(glm::distance(p, v.position), 0.0f, 1e-5f);
    }
    // Copy b is 5 along x with its elbow turned a quarter about z: the arm's top corner at
    // (-0.1, 2, 0.1), all on the elbow (at y = 1), swings over to (5 - 1, 1 - 0.1, 0.1).
    const glm::vec3 top = SkinPosition(&list.joints[2], mesh.vertices[8]);
    // Measured from the elbow at (0, 1, 0) the corner is (-0.1, 1, 0.1). A quarter turn about z
    // makes that (-1, -0.1, 0.1), and adding the elbow's new place (5, 1, 0) gives (4, 0.9, 0.1).
    EXPECT_NEAR(glm::distance(top, glm::vec3(4.0f, 0.9f, 0.1f)), 0.0f, 1e-5f) << top.x << " " << top.y << " " << top.z;

    // A bone destroyed under a renderer: it draws nothing rather than a torn mesh.
    eng.world().Destroy(&b.transform().FindPath("Rig/Shoulder/Elbow")->gameObject());
    // No frame runs in this test, so the pending destruction is flushed by hand before the
    // renderer is asked to draw again.
    eng.world().FlushDestroyed();
    DrawList after;
    b.transform().FindPath("Rig/Skin")->gameObject().GetComponent<SkinnedMeshRenderer>()->AppendTo(after);
    EXPECT_TRUE(after.skinnedMeshes.empty());
    EXPECT_TRUE(after.joints.empty());
}

TEST(ModelTemplate, SceneFilesPlaceModelsAndReachIntoThem) {
    ModelAssets assets;
    // The path under "parts" starts below the template's root, so it names a node of the model
    // without the name Hero in front.
    auto loaded = SceneLoader::LoadSceneText(R"({"name": "S", "objects": [
        {"name": "Hero", "id": "hero", "template": "models/Arm.glb", "transform": {"position": [1, 0, 0]},
         "parts": {"Rig/Shoulder/Elbow": {"id": "hand"}}},
        {"name": "Pointer", "components": [{"type": "ModelRenderer", "fields": {"model": "models/Tri.gltf"}}]}
    ]})",
                                             "s.json");
    ASSERT_TRUE(loaded.ok()) << JoinErrors(loaded.errors);
    const GameObject& hero = *loaded.scene->roots()[0];
    EXPECT_EQ(hero.name(), "Hero");
    EXPECT_TRUE(hero.transform().FindPath("Rig/Skin"));

    auto broken = testing_support::Arm();
    // The file is a good arm apart from this one demand, and it gets a name of its own so that no
    // cached model can answer for it.
    broken.doc["extensionsRequired"] = {"KHR_mesh_quantization"};
    broken.Write(assets.dir.path() / "models" / "Broken.glb");
    auto failed = SceneLoader::LoadSceneText(
        R"({"name": "S", "objects": [{"name": "Hero", "template": "models/Broken.glb"}]})", "s.json");
    ASSERT_FALSE(failed.ok());
    ASSERT_EQ(failed.errors.size(), 1u);
    // The text is a chain from the outside in: the scene file, the object and its field, the model
    // file, the place in that file, then the reason.
    EXPECT_EQ(failed.errors[0].Text(),
              "s.json: Hero.template: " + DisplayPath(assets.dir.path() / "models" / "Broken.glb") +
                  ": extensionsRequired: the file requires the extension KHR_mesh_quantization, which is not supported");
}

}  // namespace
}  // namespace engine
