// The overlay itself: an ImGui context on the game's window, fed from SDL's event queue
// through an event watch (the window's own events are already reduced to what the game
// reads), drawn after the game's picture with the OpenGL ES 3 backend.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <GLES3/gl3.h>
#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include "app/dev/DevTools.h"
#include "app/dev/FrameStats.h"
#include "app/dev/KeyTaps.h"
#include "app/dev/LogBuffer.h"
#include "app/dev/SceneCounts.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/gl/Letterbox.h"
#include "engine/render/gl/Renderer.h"
#include "engine/render/gl/Window.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"
#include "game/character/PlayerDude.h"
#include "game/core/GameLoop.h"

namespace forgeland::dev {
namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The lines the ad and exit bridge writes when it calls back.
const std::vector<std::string_view> kBridgePrefixes = {"AdCallback", "ExitCallback", "ShowBannerAd", "HideBannerAd",
                                                       "ShowInter", "Developer", "Setting pending", "Sending pending"};

// Resident memory of this process in bytes, or -1 where /proc does not tell.
long long ResidentBytes() {
    // The first number is the total size and is read only to reach the second, the resident pages.
    // With 4096-byte pages, 25600 of them are 104857600 bytes, or 100 MiB.
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    long long pages = 0, resident = 0;
    const int read = std::fscanf(f, "%lld %lld", &pages, &resident);
    std::fclose(f);
    return read == 2 ? resident * sysconf(_SC_PAGESIZE) : -1;
}

// Corners of a primitive's local bounds (see DrawList.h for the sizes).
std::pair<glm::vec3, glm::vec3> LocalBounds(engine::Primitive p) {
    using engine::Primitive;
    // Cylinder and capsule are two units high and one wide, the plane is ten by ten and flat, and
    // the remaining primitives fill a unit cube. Highlight draws a wrong box if these drift from
    // the meshes.
    switch (p) {
        case Primitive::Cylinder:
        case Primitive::Capsule: return {{-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}};
        case Primitive::Plane: return {{-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}};
        default: return {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
    }
}

// Events reach the overlay twice. The SDL watch hands the raw event to ImGui, and Takes later
// tells the window session whether the reduced event was the overlay's. Engine hooks time the
// game's logic, and Render times the draw and puts the panels on top of the finished picture. SDL
// and the engine hold the address of this object, so it must stay in place until its destructor
// has unregistered it.
class DevOverlay final : public DevTools {
public:
    DevOverlay(const DevContext& context, bool open)
        : engine_(context.engine), window_(context.window), renderer_(context.renderer), prefs_(context.prefs),
          assetsLine_(context.assetsFolder.empty() ? "" : "assets: " + context.assetsFolder), open_(open) {
        // The SDL backend is set up below from whichever window and GL context are current, so the
        // game's must be made current first.
        window_.MakeCurrent();
        IMGUI_CHECKVERSION();
        imgui_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // no imgui.ini dropped wherever the game was started
        io.LogFilename = nullptr;
        io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
        ImGui::StyleColorsDark();
        ImGui::GetStyle().WindowRounding = 4.0f;
        ImGui_ImplSDL2_InitForOpenGL(SDL_GL_GetCurrentWindow(), SDL_GL_GetCurrentContext());
        ImGui_ImplOpenGL3_Init("#version 300 es");
        // Registered once the ImGui context and both backends exist, because the watch uses them
        // as soon as an event is pushed.
        SDL_AddEventWatch(&DevOverlay::Watch, this);

        // The two hooks bracket the game's logic for a tick. tickEnd_ also marks where the draw
        // time begins, and tells Render whether a tick has run since the last picture.
        frameStart_ = engine_.AddHook(engine::Phase::FrameStart, [this] { tickStart_ = Clock::now(); });
        frameEnd_ = engine_.AddHook(engine::Phase::EndFrame, [this] {
            tickEnd_ = Clock::now();
            logicMs_ = std::chrono::duration<double, std::milli>(tickEnd_ - tickStart_).count();
        });
    }

    ~DevOverlay() override {
        // The hooks and the watch hold a pointer to this object, so they go before anything they
        // use is torn down.
        engine_.RemoveHook(frameStart_);
        engine_.RemoveHook(frameEnd_);
        SDL_DelEventWatch(&DevOverlay::Watch, this);
        // The OpenGL backend deletes its shaders and textures, which needs their context current.
        // The ImGui context goes last because both backends keep their state in it.
        window_.MakeCurrent();
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(imgui_);
    }

    bool IsOpen() const override { return open_; }
    void SetOpen(bool open) override { open_ = open; }
    Inspector& inspector() override { return inspector_; }

    // Only a press asks ImGui whether it wants the input; the answer is stored under the key or
    // pointer and reused until the release. If a press lands on a panel and F1 closes the overlay
    // before the button is up, the release is still taken and the game never sees half a press.
    bool Takes(const engine::WindowEvent& e) override {
        using T = engine::WindowEventType;
        ImGuiIO& io = ImGui::GetIO();
        // Whoever got the press gets the rest of it, even if the overlay closed meanwhile.
        switch (e.type) {
            case T::KeyDown: {
                const bool taken = open_ && io.WantCaptureKeyboard;
                keysTaken_[int(e.key)] = taken;
                return taken;
            }
            case T::KeyUp: {
                // A release with no recorded press was not the overlay's, so it is passed on.
                auto it = keysTaken_.find(int(e.key));
                const bool taken = it != keysTaken_.end() && it->second;
                if (it != keysTaken_.end()) keysTaken_.erase(it);
                return taken;
            }
            case T::PointerDown: {
                const bool taken = open_ && io.WantCaptureMouse;
                pointersTaken_[e.pointer] = taken;
                return taken;
            }
            case T::PointerMove:
            case T::PointerUp: {
                auto it = pointersTaken_.find(e.pointer);
                const bool taken = it != pointersTaken_.end() && it->second;
                // Only the release forgets the pointer: a move in the middle of a drag needs the
                // record again. Moves without a press have no record and go to the game.
                if (e.type == T::PointerUp && it != pointersTaken_.end()) pointersTaken_.erase(it);
                return taken;
            }
            default: return false;
        }
    }

    // Costs are recorded before the test for an open overlay, so the graphs already have a history
    // when it is opened. The panels are drawn into the window's own target after the game's
    // picture.
    void Render(const engine::DrawList& list) override {
        const auto start = Clock::now();
        // The game's draw: from the end of its logic to this call. A frame without a tick
        // (the pause screen) waited for events in between: it is left out of the graph.
        if (tickEnd_ > lastRender_) {
            renderMs_ = std::chrono::duration<double, std::milli>(start - tickEnd_).count();
            stats_.Add(logicMs_, renderMs_);
        }
        lastRender_ = start;
        if (!open_) return;

        window_.MakeCurrent();
        // The SDL backend fills in the display size, time step and mouse position. The corrections
        // below must come after it and before ImGui::NewFrame, which reads them.
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGuiIO& io = ImGui::GetIO();
        // Two draws in one frame (a screenshot at exit) would otherwise give a zero step.
        io.DeltaTime = std::max(io.DeltaTime, 1e-4f);
        // The position of the last pointer event: the window's queue is the one truth,
        // also for a hidden window that never has focus.
        if (haveMouse_) io.MousePos = mouse_;
        const engine::RenderTarget target = window_.Target();
        const glm::ivec2 points = window_.Size();
        // A window of 540x960 points with a 1080x1920 target gets a scale of 2 on both axes. The
        // test avoids a division by zero when the window has no area.
        if (points.x > 0 && points.y > 0)
            io.DisplayFramebufferScale = ImVec2(float(target.width) / float(points.x), float(target.height) / float(points.y));
        ImGui::NewFrame();
        DrawPanels();
        // After the panels, so an object clicked in the tree is outlined in the same frame.
        Highlight(list);
        ImGui::Render();
        // The ImGui backend draws into whichever framebuffer is bound, so the window's target is
        // bound explicitly.
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        // Measured after the panels are built, so the Frame tab shows the cost of the previous
        // draw. It is processor time only; the graphics card may still be working.
        overlayMs_ = MsSince(start);
    }

private:
    // SDL calls this as an event is added to its queue, before the game polls it. The return value
    // is ignored for watches, so nothing can be filtered out here.
    static int Watch(void* self, SDL_Event* event) {
        static_cast<DevOverlay*>(self)->OnSdlEvent(*event);
        return 0;
    }

    void OnSdlEvent(const SDL_Event& e) {
        // Watches run on whichever thread pushed the event; ImGui is the main thread's.
        if (SDL_ThreadID() != mainThread_) return;
        // Key repeats are ignored, or holding F1 would make the overlay flicker. The toggle works
        // while the overlay is closed, because the watch is registered for its whole life.
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1 && !e.key.repeat) open_ = !open_;
        if (e.type == SDL_MOUSEMOTION) SetMouse(e.motion.x, e.motion.y);
        if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) SetMouse(e.button.x, e.button.y);
        // Once the pointer has left, Render stops forcing the last known position, and the
        // backend's own value stands.
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_LEAVE) haveMouse_ = false;
        // The watch can fire in the middle of other code, so the context that was current is put
        // back afterwards.
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(imgui_);
        ImGui_ImplSDL2_ProcessEvent(&e);
        ImGui::SetCurrentContext(previous);
    }
    void SetMouse(int x, int y) {
        mouse_ = ImVec2(float(x), float(y));
        haveMouse_ = true;
    }

    // The FirstUseEver conditions let the user move and resize the window afterwards. With no ini
    // file the layout is not kept, so each run starts from this one. At 540x960 points the window
    // is 520 wide and about 451 high, which leaves the lower half of the picture free.
    void DrawPanels() {
        const ImVec2 display = ImGui::GetIO().DisplaySize;
        ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(std::min(display.x - 16, 520.0f), std::min(display.y * 0.47f, 620.0f)),
                                 ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowBgAlpha(0.88f);
        if (ImGui::Begin("Dev (F1)")) {
            // A copy of the build may be playing (and writing to) another tree's assets.
            if (!assetsLine_.empty()) ImGui::TextWrapped("%s", assetsLine_.c_str());
            if (ImGui::BeginTabBar("panels")) {
                // BeginTabItem is true only for the selected tab, so the cost of a panel, such as
                // walking the whole scene, is paid only while it is shown.
                if (ImGui::BeginTabItem("Frame")) { FramePanel(); ImGui::EndTabItem(); }
                if (ImGui::BeginTabItem("Scene")) { ScenePanel(); ImGui::EndTabItem(); }
                if (ImGui::BeginTabItem("Game")) { GamePanel(); ImGui::EndTabItem(); }
                if (ImGui::BeginTabItem("Log")) { LogPanel(); ImGui::EndTabItem(); }
                ImGui::EndTabBar();
            }
        }
        // End belongs to Begin even when Begin returns false for a collapsed window; the tab calls
        // are closed only when they returned true.
        ImGui::End();
    }

    void FramePanel() {
        const std::vector<float> logic = stats_.Logic();
        const std::vector<float> render = stats_.Render();
        // Both graphs share one scale so that they can be compared by eye. A peak of 20 ms gives a
        // top of 22; a peak of 4 ms keeps the floor of 16.7, so small jitter does not fill the
        // graph.
        const float top = std::max(stats_.Peak() * 1.1f, 16.7f);
        char caption[64];
        // The history is empty until the first tick has been drawn, and back() on an empty vector
        // is undefined.
        std::snprintf(caption, sizeof caption, "logic %.2f ms", logic.empty() ? 0.0f : logic.back());
        const ImVec2 graph(ImGui::GetContentRegionAvail().x, 70);
        ImGui::PlotLines("##logic", logic.data(), int(logic.size()), 0, caption, 0.0f, top, graph);
        std::snprintf(caption, sizeof caption, "render %.2f ms", render.empty() ? 0.0f : render.back());
        ImGui::PlotLines("##render", render.data(), int(render.size()), 0, caption, 0.0f, top, graph);
        ImGui::Text("last %.0f frames, scale 0..%.1f ms; overlay %.2f ms", double(logic.size()), double(top),
                    overlayMs_);
        ImGui::Text("draw calls   %d", renderer_.DrawCallsLastFrame());
        const SceneCounts counts = CountScene(engine_.world());
        ImGui::Text("objects      %zu (%zu active)", counts.objects, counts.activeObjects);
        ImGui::Text("behaviours   %zu (%zu enabled)", counts.behaviours, counts.enabledBehaviours);
        const long long rss = ResidentBytes();
        if (rss >= 0) ImGui::Text("memory       %.1f MiB resident", double(rss) / (1024.0 * 1024.0));
        else ImGui::TextUnformatted("memory       not known here");
        ImGui::Text("frame        %ld, time %.2f s", engine_.time().frameCount, engine_.time().time);
    }

    // Draws one row and then, if it is open, its children by recursion. The checkbox acts on the
    // game at once, in the middle of the draw, so whatever the object does on being switched runs
    // inside this call.
    void SceneTree(engine::GameObject& object) {
        // Every row uses the same labels, so the object's address is what gives its widgets their
        // own ids. Two objects with the same name stay separate too.
        ImGui::PushID(&object);
        bool active = object.activeSelf();
        if (ImGui::Checkbox("##active", &active)) object.SetActive(active);
        ImGui::SameLine();
        ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
        if (object.children().empty()) flags |= ImGuiTreeNodeFlags_Leaf;
        if (selected_.Get() == &object) flags |= ImGuiTreeNodeFlags_Selected;
        if (!object.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
        const bool open = ImGui::TreeNodeEx("node", flags, "%s", object.name().c_str());
        // Must test the same condition as the push above, or ImGui's style stack is left
        // unbalanced.
        if (!object.activeInHierarchy()) ImGui::PopStyleColor();
        // A click on the arrow only folds the row; a click elsewhere on it selects the object.
        if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected_ = engine::Ref<engine::GameObject>(&object);
        if (open) {
            // The list may change under a toggle (an object's OnDisable can spawn or destroy).
            for (size_t i = 0; i < object.children().size(); ++i) SceneTree(*object.children()[i]);
            ImGui::TreePop();
        }
        ImGui::PopID();
    }

    void ScenePanel() {
        // The tree gets 42 percent of the height left in the tab, and the inspector the rest.
        // EndChild is called whatever BeginChild returned, as ImGui requires.
        ImGui::BeginChild("tree", ImVec2(0, ImGui::GetContentRegionAvail().y * 0.42f), true);
        for (auto& scene : engine_.world().scenes()) {
            ImGui::PushID(scene.get());
            if (ImGui::TreeNodeEx("scene", ImGuiTreeNodeFlags_DefaultOpen, "%s", scene->name().c_str())) {
                // Read by index, with the size tested anew each time, because a checkbox in the
                // tree can change the list of roots while it is being drawn.
                for (size_t i = 0; i < scene->roots().size(); ++i) SceneTree(*scene->roots()[i]);
                ImGui::TreePop();
            }
            ImGui::PopID();
        }
        ImGui::EndChild();
        ImGui::BeginChild("inspector", ImVec2(0, 0), true);
        // The selection is resolved again on each draw instead of keeping a raw pointer between
        // frames.
        if (engine::GameObject* object = selected_.Get()) inspector_.Draw(*object);
        else ImGui::TextDisabled("Select an object in the tree.");
        ImGui::EndChild();
    }

    void GamePanel() {
        // Read from the engine each time, so the slider also follows changes made by the game or
        // by the keys.
        float scale = engine_.time().timeScale;
        // ImGui lets a value be typed into a slider with Ctrl and a click, and typed values may
        // leave its range. The lower bound is therefore enforced again before the value is set.
        if (ImGui::SliderFloat("time scale", &scale, 0.0f, Core::GameLoop::kFastTimeScale, "%.2f"))
            engine::Time::SetTimeScale(std::max(scale, 0.0f));
        // The buttons send the same keys a player would press, through taps_, instead of calling
        // into the game loop directly.
        if (ImGui::Button("Finish region (E)")) taps_.Tap(engine::Key::E);
        ImGui::SameLine();
        if (ImGui::Button("Fast (Space)")) taps_.Tap(engine::Key::Space);
        ImGui::SameLine();
        if (ImGui::Button("Normal (C)")) taps_.Tap(engine::Key::C);
        ImGui::TextDisabled("Finishing the last region of a level loads the next.");

        if (ImGui::CollapsingHeader("Bag", ImGuiTreeNodeFlags_DefaultOpen)) {
            // Looked up on each draw and not stored, since loading a level can replace the
            // character.
            const PlayerDude* player = FindPlayer();
            if (player && player->bag) {
                // The ordered kind of JSON keeps the fields in the order DumpState writes them;
                // the plain kind would sort them by name.
                nlohmann::ordered_json state;
                player->Bag().DumpState(state);
                ImGui::TextWrapped("%s", state.dump(1).c_str());
            } else {
                ImGui::TextDisabled("No character in the scene.");
            }
        }
        if (ImGui::CollapsingHeader("Preferences", ImGuiTreeNodeFlags_DefaultOpen)) {
            if (prefs_) ImGui::TextWrapped("%s", prefs_->Text().c_str());
            else ImGui::TextDisabled("No store.");
        }
        if (ImGui::CollapsingHeader("Bridge", ImGuiTreeNodeFlags_DefaultOpen)) {
            // Limited to the last ten matching lines, so a long run does not push the panel out of
            // reach.
            const auto lines = log_.LastStartingWith(kBridgePrefixes, 10);
            if (lines.empty()) ImGui::TextDisabled("Nothing yet.");
            for (auto& line : lines) ImGui::TextWrapped("%s", line.c_str());
        }
    }

    // Searches the scenes in order and returns the first character found under any root, or null
    // when there is none.
    PlayerDude* FindPlayer() const {
        for (auto& scene : engine_.world().scenes())
            for (auto& root : scene->roots())
                if (auto* player = root->GetComponentInChildren<PlayerDude>(true)) return player;
        return nullptr;
    }

    void LogPanel() {
        ImGui::Checkbox("info", &filter_.info);
        ImGui::SameLine();
        ImGui::Checkbox("warnings", &filter_.warning);
        ImGui::SameLine();
        ImGui::Checkbox("errors", &filter_.error);
        ImGui::SameLine();
        if (ImGui::Button("Clear")) log_.Clear();
        // InputText edits a fixed buffer in place, so the filter is copied in on each draw and
        // copied back only when the text changed. The buffer holds 127 characters and the closing
        // zero.
        char text[128];
        std::snprintf(text, sizeof text, "%s", filter_.text.c_str());
        if (ImGui::InputText("filter", text, sizeof text)) filter_.text = text;
        ImGui::BeginChild("lines", ImVec2(0, 0), true, ImGuiWindowFlags_HorizontalScrollbar);
        for (auto& entry : log_.Matching(filter_)) {
            using engine::LogLevel;
            const ImVec4 colour = entry.level == LogLevel::Error     ? ImVec4(1.0f, 0.45f, 0.4f, 1.0f)
                                  : entry.level == LogLevel::Warning ? ImVec4(1.0f, 0.8f, 0.35f, 1.0f)
                                                                     : ImVec4(0.85f, 0.87f, 0.9f, 1.0f);
            // The text is passed as an argument and not as the format, since a logged line may
            // contain percent signs.
            ImGui::TextColored(colour, "%s", entry.text.c_str());
        }
        // Follows new lines only while the view is already at the bottom; someone who has scrolled
        // up to read is left where they are.
        if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
        ImGui::EndChild();
    }

    // A wire box around the selected object's meshes (or a ring at its position when it
    // has none), drawn behind the panels.
    void Highlight(const engine::DrawList& list) {
        engine::GameObject* object = selected_.Get();
        if (!object || !object->activeInHierarchy()) return;
        // Starts inside out, so the first corner sets both ends. If no mesh is found, low stays
        // above high, and that is how the ring case is recognised further down.
        glm::vec3 low(1e30f), high(-1e30f);
        for (auto* mesh : object->GetComponentsInChildren<engine::MeshRenderer>()) {
            const glm::mat4 world = mesh->transform().localToWorldMatrix();
            auto [a, b] = LocalBounds(mesh->primitive);
            for (int i = 0; i < 8; ++i) {
                // Each bit of i picks the low or the high end of one axis: 5 is binary 101 and
                // takes b.x, a.y and b.z. All eight corners are transformed because a rotation can
                // make any of them the outermost. The box stays aligned to the world axes, so a
                // unit cube turned by 45 degrees gets one about 1.41 wide.
                glm::vec3 corner((i & 1) ? b.x : a.x, (i & 2) ? b.y : a.y, (i & 4) ? b.z : a.z);
                glm::vec3 p = glm::vec3(world * glm::vec4(corner, 1.0f));
                low = glm::min(low, p);
                high = glm::max(high, p);
            }
        }
        const glm::mat4 viewProjection = list.camera.projection * list.camera.view;
        const glm::ivec2 size = window_.Size();
        // Fitted to the window's size in points, not pixels, because ImGui places its shapes in
        // points. The game's picture may not fill the window, hence the viewport offset in the
        // lambda.
        const engine::Letterbox box = engine::Letterbox::Fit(size.x, size.y, window_.FrameSize());
        auto toScreen = [&](glm::vec3 p, ImVec2& out) {
            glm::vec4 clip = viewProjection * glm::vec4(p, 1.0f);
            // A point at or behind the camera has no place on the screen: dividing by a w near
            // zero or below it would throw it far off or mirror it.
            if (clip.w <= 1e-4f) return false;
            glm::vec2 ndc = glm::vec2(clip) / clip.w;
            // Maps -1..1 onto the viewport: with an offset of 0 and a width of 540, the middle of
            // the view lands at 270.
            const float x = box.viewport.x + (ndc.x * 0.5f + 0.5f) * box.viewport.width;
            const float y = box.viewport.y + (ndc.y * 0.5f + 0.5f) * box.viewport.height;
            // The viewport counts from the bottom and ImGui from the top. On a surface 960 high, a
            // y of 240 becomes 720.
            out = ImVec2(x, float(box.surfaceHeight) - y);
            return true;
        };
        ImDrawList* draw = ImGui::GetBackgroundDrawList();
        const ImU32 colour = IM_COL32(255, 220, 40, 255);
        if (low.x > high.x) {
            ImVec2 at;
            if (toScreen(object->transform().position(), at)) draw->AddCircle(at, 14.0f, colour, 24, 2.5f);
            return;
        }
        std::array<ImVec2, 8> corners;
        for (int i = 0; i < 8; ++i) {
            // Uses the same bit order as the loop above; the edge loop depends on it to find
            // neighbouring corners.
            glm::vec3 c((i & 1) ? high.x : low.x, (i & 2) ? high.y : low.y, (i & 4) ? high.z : low.z);
            if (!toScreen(c, corners[i])) return;  // behind the camera: no honest box to draw
        }
        // Two corners share an edge when their numbers differ in one bit. Drawing only from the
        // corner where that bit is clear gives each of the 12 edges once: corner 0 starts three
        // lines and corner 7 none.
        for (int i = 0; i < 8; ++i)
            for (int bit : {1, 2, 4})
                if (!(i & bit)) draw->AddLine(corners[i], corners[i | bit], colour, 2.0f);
    }

    // Held by reference and used by the destructor, so the engine and the window must outlive the
    // overlay.
    engine::Engine& engine_;
    engine::Window& window_;
    engine::Renderer& renderer_;
    // May be null; the Preferences section then says that there is no store.
    engine::PrefStore* prefs_;
    std::string assetsLine_;  // empty when the run did not say
    bool open_;
    ImGuiContext* imgui_ = nullptr;
    // Taken when the object is built, so the overlay has to be created on the thread that handles
    // the window's events; events pushed from elsewhere are ignored.
    SDL_threadID mainThread_ = SDL_ThreadID();
    Inspector inspector_;
    LogBuffer log_;
    LogFilter filter_;
    FrameStats stats_;
    engine::Ref<engine::GameObject> selected_;
    // Whether the press of a key went to the overlay, from its press to its release;
    // pointersTaken_ does the same for pointers.
    std::map<int, bool> keysTaken_;
    std::map<std::int64_t, bool> pointersTaken_;
    // Built from engine_, so it must stay declared after it: members are initialised in the order
    // of declaration.
    KeyTaps taps_{engine_};
    ImVec2 mouse_{0, 0};
    bool haveMouse_ = false;
    engine::Engine::HookId frameStart_ = 0, frameEnd_ = 0;
    // All three start at the same zero time, so a draw before the first tick adds nothing to the
    // graphs.
    Clock::time_point tickStart_{}, tickEnd_{}, lastRender_{};
    double logicMs_ = 0, renderMs_ = 0, overlayMs_ = 0;
};

}  // namespace

// The caller owns the result. The window's GL context must already exist, and the overlay must be
// destroyed while it still does.
std::unique_ptr<DevTools> CreateDevTools(const DevContext& context, bool open) {
    return std::make_unique<DevOverlay>(context, open);
}

}  // namespace forgeland::dev
