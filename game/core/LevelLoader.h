#pragma once
// LevelLoader<T>: instantiates level templates of the catalogue and holds at most one
// level, the current one. T is the game's level class (an ALevel); every template of the
// catalogue carries a T at its root.
//
// Loading copies the template to the top level of the active scene with its own placement;
// the copy's creation hooks run during the copy (that is where the level's components get
// their injection), then OnLevelLoaded receives the template's name.
//
// Bad data does not stop the game: an index outside the catalogue (an empty catalogue, a
// corrupt negative saved level) and a template without a T at its root are logged as
// errors and leave no level loaded.
#include <memory>
#include <string>
#include <type_traits>

#include "engine/assets/Template.h"
#include "engine/log/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeName.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/tasks/BlockPool.h"
#include "game/core/ALevel.h"
#include "game/core/LevelNavMeshes.h"
#include "game/core/Levels.h"
#include "game/player_data/ProgressHolder.h"

namespace Tamsky::Leveling {

template <class T>
class LevelLoader {
    static_assert(std::is_base_of_v<ALevel, T>, "a LevelLoader loads ALevel subclasses");

public:
    LevelLoader(std::shared_ptr<const Levels> catalogue, std::shared_ptr<Tamsky::Player::ProgressHolder> progress)
        : roomsData(std::move(catalogue)), progressHolder(std::move(progress)) {}

    // Replaces the current level (if any) by a copy of the template at global `index`.
    void LoadLevel(int index) {
        if (currentLevel) UnloadCurrentLevel();
        const engine::Template* level = nullptr;
        if (T* root = Copy(index, level)) {
            root->OnLevelLoaded(level->name());
            engine::RetakeTemplateBaseline(root->gameObject());  // the hand-over is part of making it
        }
        // Play makes more of what the copy just made (items, their parts, coroutines): room
        // for them now, in the load's frame, keeps the level's steady frames off the heap.
        engine::blockpool::KeepSpare();
        engine::Object::KeepSpareTokens();
    }
    // Loads the level the progress holder names.
    void LoadLevel() {
        if (!FL_CHECK(progressHolder, "LevelLoader needs a ProgressHolder to know which level to load")) return;
        LoadLevel(progressHolder->GetCurrentLevel());
    }
    // Reads the template of the level the progress holder names, if it has not been read,
    // and its baked navigation meshes, so that loading it later only copies it; nothing for
    // an index outside the catalogue (LoadLevel reports that).
    void ReadAhead() const {
        if (!roomsData || !progressHolder) return;
        if (const engine::Template* level = roomsData->GetLevelByInd(progressHolder->GetCurrentLevel()))
            Core::UseBakedNavMeshes(*level);
    }
    // Destroys the current level's object with its hierarchy (at the end of the frame);
    // nothing when no level is loaded or it is already gone.
    void UnloadCurrentLevel() {
        if (T* level = currentLevel.Get()) engine::Destroy(&level->gameObject());
        currentLevel.Reset();
    }

    // The current level, or null.
    T* CurrentLevel() const { return currentLevel.Get(); }

    // After the level files changed on disk (the level tools): a catalogue loaded afresh
    // takes the old one's place for every later load.
    void ReplaceCatalogue(std::shared_ptr<const Levels> catalogue) { roomsData = std::move(catalogue); }
    // Replaces the current level by a new copy of the template at the same index; the copy
    // gets `resume(level, templateName)` in place of OnLevelLoaded, so the caller can carry
    // the old level's progress over. Returns the copy, or null (no level was loaded, or the
    // new template has no T at its root).
    template <class F>
    T* ReloadCurrentLevel(F&& resume) {
        if (!currentLevel) return nullptr;
        // Switched off at once: in its last frame the old copy must not play (answer keys,
        // hold triggers) beside the new one.
        currentLevel->gameObject().SetActive(false);
        UnloadCurrentLevel();
        const engine::Template* level = nullptr;
        T* root = Copy(currentIndex, level);
        if (root) {
            resume(*root, level->name());
            engine::RetakeTemplateBaseline(root->gameObject());
        }
        return root;
    }

private:
    // The copy's root component, made current; null (and an error line) when there is none.
    T* Copy(int index, const engine::Template*& level) {
        level = roomsData ? roomsData->GetLevelByInd(index) : nullptr;
        if (!level) {
            engine::Log::Error("LevelLoader: no level at index " + std::to_string(index) + ", the catalogue holds " +
                               std::to_string(roomsData ? roomsData->TotalCount() : 0) +
                               " levels; nothing is loaded");
            return nullptr;
        }
        Core::UseBakedNavMeshes(*level);  // read ahead, unless loaded without
        engine::GameObject& copy = level->Instantiate(nullptr);
        T* root = copy.GetComponent<T>();
        if (!root) {
            engine::Log::Error("LevelLoader: level template \"" + level->name() + "\" has no " +
                               engine::TypeName<T>() + " at its root; it is not loaded");
            engine::Destroy(&copy);
            return nullptr;
        }
        currentLevel = root;
        currentIndex = index;
        return root;
    }

    std::shared_ptr<const Levels> roomsData;
    std::shared_ptr<Tamsky::Player::ProgressHolder> progressHolder;
    engine::Ref<T> currentLevel;
    int currentIndex = -1;  // the catalogue index currentLevel was copied from
};

}  // namespace Tamsky::Leveling
