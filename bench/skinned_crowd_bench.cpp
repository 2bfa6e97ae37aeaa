// 120 fighters walking, drawn as the primitive fighter the game had before its models
// (templates/placeholders/PrimitiveWarrior.json's body: five meshes on pivots, posed by
// animators/placeholders/PrimitiveFighter.json's curves) and as the skinned model
// (models/Warrior.glb, posed by its Walk clip), in the same run: the CPU cost of a frame
// (every animator advanced, then the frame's draw list built, which for the model includes
// every joint's matrix) and, through the real renderer offscreen, the draw calls and the
// cost of drawing the frame on this machine's GL (Mesa's software rasteriser here).
//
//   skinned_crowd_bench [--assets DIR] [benchmark flags]
// --assets: an assets folder holding models/Warrior.glb (default: the source tree's).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "bench/RatioReporter.h"
#include "engine/EngineTypes.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/JsonFile.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/gl/Renderer.h"
#include "engine/render/gl/Window.h"
#include "engine/render_scene/SceneDrawList.h"

namespace {

using namespace engine;
using json = nlohmann::ordered_json;

// At twelve to a row this makes ten full rows, and it is also the item count each benchmark
// reports per iteration.
constexpr int kFighters = 120;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kRepetitions = 5;

// The skinned fighter walks as the primitive one does: the model's Idle and Walk clips.
constexpr const char* kModelController = R"({
  "model": "models/Warrior.glb", "modelPath": "Model",
  "parameters": [ {"name": "Speed", "type": "float", "default": 0} ],
  "states": [ {"name": "Idle", "loop": true}, {"name": "Walk", "loop": true} ],
  "transitions": [ {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Speed", "greater": 0.5}]} ]
})";

// Never returns, so callers can use a pointer straight after testing it, with no else branch.
[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "skinned_crowd_bench: %s\n", what.c_str());
    std::exit(1);
}

// The primitive warrior's body without its game components.
std::shared_ptr<Template> PrimitiveFighter() {
    json file;
    LoadErrors errors;
    const auto path = AssetDatabase::Root() / "templates/placeholders/PrimitiveWarrior.json";
    if (!ReadJsonFile(path, path.string(), file, errors)) Fail(JoinErrors(errors));
    // A std::function and not a plain lambda, because the body calls itself by name for each
    // child.
    std::function<void(json&)> keepMeshes = [&](json& object) {
        json kept = json::array();
        // value() returns a copy, so the loop reads that copy and the object's own list can be
        // replaced afterwards. An object without components ends up with an empty array.
        for (json& c : object.value("components", json::array()))
            if (c["type"] == "MeshRenderer") kept.push_back(c);
        object["components"] = kept;
        // Indexing a missing "children" inserts a null, which loops zero times; the next line
        // erases it so that a leaf keeps no null member.
        for (json& child : object["children"]) keepMeshes(child);
        if (object["children"].is_null()) object.erase("children");
    };
    json body = file["template"];
    keepMeshes(body);
    // Replaces whatever the root kept, mesh renderers included, with a lone Animator. json::array
    // keeps the outer level a list holding one object.
    body["components"] = json::array(
        {{{"type", "Animator"}, {"fields", {{"controller", "animators/placeholders/PrimitiveFighter.json"}}}}});
    TemplateLoadResult loaded = SceneLoader::LoadTemplateJson(json{{"template", body}}, "PrimitiveFighter");
    if (!loaded.ok()) Fail(JoinErrors(loaded.errors));
    return loaded.loaded;
}

// Plain pointers into the scene, which owns the objects; they hold as long as the crowd's objects
// live.
struct Crowd {
    GameObject* root = nullptr;
    std::vector<Animator*> animators;
    int meshes = 0;
};

// Fighters in rows of twelve, each its own phase of the walk.
Crowd MakeCrowd(Scene& scene, const char* name, const std::function<GameObject&(Transform&)>& fighter) {
    // The callback must return an object placed under the given parent, with the Animator on that
    // object itself and its controller already set; anything else ends the run below.
    Crowd crowd;
    crowd.root = &scene.CreateObject(name);
    for (int i = 0; i < kFighters; ++i) {
        GameObject& f = fighter(crowd.root->transform());
        // Columns run from x = -6.6 to 6.6, centred on the root, and rows from z = 0 to 14.4.
        // Fighter 30 is column 6 of row 2, so it stands at x = 0.6, z = 3.2.
        f.transform().SetLocalPosition({float(i % 12) * 1.2f - 6.6f, 0, float(i / 12) * 1.6f});
        f.transform().SetLocalEulerAngles({0, 180, 0});
        Animator* animator = f.GetComponent<Animator>();
        if (!animator || !animator->controller) Fail(std::string(name) + ": a fighter without its controller");
        // Above the 0.5 that the skinned controller's Idle to Walk transition asks for.
        animator->SetFloat("Speed", 1);
        animator->Advance(0);
        // Staggers the clips: fighter 0 gets no offset and fighter 119 about 1.55 s, so the crowd
        // isn't posed in step.
        animator->Advance(i * 0.013);
        crowd.animators.push_back(animator);
    }
    return crowd;
}

// Member order matters: scene is initialised from engine, so engine has to be declared first.
struct Bench {
    Engine engine;
    Scene& scene = engine.world().CreateScene("Bench");
    Crowd primitives, skinned;
    DrawList list;

    Bench() {
        RegisterEngineTypes();
        // Stands outside both crowd roots, so switching crowds in Show leaves it active.
        GameObject& camera = scene.CreateObject("Main Camera");
        camera.SetTag("MainCamera");
        camera.transform().SetPosition({0, 12, -12});
        camera.transform().SetEulerAngles({40, 0, 0});
        camera.AddComponent<Camera>();

        auto primitive = PrimitiveFighter();
        // The return type is spelled out because deduction would drop the reference and try to
        // return a copy.
        primitives = MakeCrowd(scene, "Primitives", [&](Transform& parent) -> GameObject& {
            return primitive->Instantiate(&parent);
        });
        std::string error;
        auto model = AssetDatabase::Load<Template>("models/Warrior.glb", error);
        if (!model) Fail(error);
        auto controller = AnimatorController::FromText(kModelController, "the bench's controller", error);
        if (!controller) Fail(error);
        skinned = MakeCrowd(scene, "Skinned", [&](Transform& parent) -> GameObject& {
            // A wrapper carries the Animator and the model hangs below it under the name "Model",
            // the modelPath the controller text gives. The one parsed controller is shared by the
            // whole crowd.
            GameObject& f = scene.CreateObject("Fighter");
            f.transform().SetParent(&parent, false);
            model->Instantiate(&f.transform()).SetName("Model");
            f.AddComponent<Animator>().controller.asset = controller;
            return f;
        });
        // Each crowd is shown alone so its mesh count excludes the other's. The skinned crowd is
        // left active, hence every later user calls Show first.
        for (Crowd* crowd : {&primitives, &skinned}) {
            Show(*crowd);
            crowd->meshes = int(list.meshes.size() + list.modelMeshes.size() + list.skinnedMeshes.size());
        }
    }
    // Only this crowd in the frame.
    void Show(Crowd& crowd) {
        // Compares addresses, so the argument must be one of this struct's two members; a copy of
        // a crowd would switch both off.
        primitives.root->SetActive(&crowd == &primitives);
        skinned.root->SetActive(&crowd == &skinned);
        BuildDrawList(engine.world(), list);
    }
    // Expects Show to have been called for the same crowd: the list is built from the whole world,
    // not from the argument.
    void Frame(Crowd& crowd) {
        for (Animator* animator : crowd.animators) animator->Advance(kFrame);
        BuildDrawList(engine.world(), list);
    }
};
Bench& Shared() {
    // Built on the first call, which must come after main sets the asset root, since the
    // constructor loads assets. The benchmarks call it before their timing loops, so the setup
    // isn't measured.
    static Bench b;
    return b;
}

void BM_PrimitiveCrowd(benchmark::State& state) {
    Bench& b = Shared();
    b.Show(b.primitives);
    for (auto _ : state) {
        b.Frame(b.primitives);
        // Makes the compiler treat the written poses and draw list as read, so the work can't be
        // optimised away.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFighters);
}
BENCHMARK(BM_PrimitiveCrowd)->Repetitions(kRepetitions);

void BM_SkinnedCrowd(benchmark::State& state) {
    Bench& b = Shared();
    b.Show(b.skinned);
    for (auto _ : state) {
        b.Frame(b.skinned);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFighters);
}
BENCHMARK(BM_SkinnedCrowd)->Repetitions(kRepetitions);

// The starting values are what gets printed when no renderer could be created.
struct Drawn {
    int drawCalls = -1;
    double ms = 0;  // the fastest of the frames drawn
};

// Draws a few frames of the crowd through the real renderer, offscreen.
Drawn DrawCrowd(Renderer& renderer, Window& window, Crowd& crowd) {
    Bench& b = Shared();
    b.Show(crowd);
    Drawn drawn;
    drawn.ms = 1e9;
    // Frames 0 to 4 are drawn as warm-up and left out of the time, so the minimum is taken over 15
    // frames. Animation and list building happen before the clock starts.
    for (int frame = 0; frame < 20; ++frame) {
        b.Frame(crowd);
        const auto start = std::chrono::steady_clock::now();
        renderer.Render(b.list);
        (void)renderer.ReadPixels();  // waits for the frame to be finished
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (frame >= 5) drawn.ms = std::min(drawn.ms, ms);
        drawn.drawCalls = renderer.DrawCallsLastFrame();
        window.Swap();
    }
    return drawn;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path assets = FORGELAND_SOURCE_ASSETS;
    std::vector<char*> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        // An --assets with nothing after it isn't taken here and goes on with the benchmark flags.
        if (std::strcmp(argv[i], "--assets") == 0 && i + 1 < argc) assets = argv[++i];
        else rest.push_back(argv[i]);
    }
    AssetDatabase::SetRoot(assets);
    int restCount = int(rest.size());
    RatioReporter reporter;
    if (!reporter.RunAll(&restCount, rest.data())) return 1;

    Bench& b = Shared();
    // The final 0 keeps a driver already set in the environment. It has to be set before the
    // window is created.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowConfig config;
    config.offscreen = true;
    auto window = Window::Create(config);
    std::unique_ptr<Renderer> renderer;
    if (window) {
        RendererConfig rc;
        rc.assetsDir = assets;
        renderer = Renderer::Create(*window, rc);
    }
    Drawn primitive, skinned;
    if (renderer) {
        primitive = DrawCrowd(*renderer, *window, b.primitives);
        skinned = DrawCrowd(*renderer, *window, b.skinned);
    }
    // Gives -1 for a benchmark that has no result, such as one filtered out; the ratio below is
    // then skipped.
    auto us = [&](const char* name) {
        auto it = reporter.nsPerIteration.find(name);
        return it == reporter.nsPerIteration.end() ? -1.0 : it->second / 1000.0;
    };
    const double p = us("BM_PrimitiveCrowd"), s = us("BM_SkinnedCrowd");
    std::printf("\n%d walking fighters, one frame:\n", kFighters);
    std::printf("  %-10s %5d meshes, animate + draw list %7.1f us, %3d draw calls, drawn in %6.2f ms\n", "primitives",
                b.primitives.meshes, p, primitive.drawCalls, primitive.ms);
    std::printf("  %-10s %5d meshes, animate + draw list %7.1f us, %3d draw calls, drawn in %6.2f ms\n", "skinned",
                b.skinned.meshes, s, skinned.drawCalls, skinned.ms);
    if (p > 0 && s > 0) std::printf("  skinned / primitives CPU: %.2f\n", s / p);
    if (!renderer) std::printf("  (no GL context: draw calls not measured)\n");
    // The renderer was created from the window, so it goes first.
    renderer.reset();
    window.reset();
    return 0;
}
