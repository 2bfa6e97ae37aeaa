#pragma once
// Shared set-up of the battle tests: every component type registered once per process, and
// a probe that scene data can bind event listeners to.
#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/core/Behaviour.h"
#include "engine/core/TypeRegistry.h"
#include "game/registry.h"

namespace battle_test {

// Writes itself down each time one of its operations is called.
class SignalProbe : public engine::Behaviour {
public:
    struct Call {
        const SignalProbe* probe;
        std::string operation;  // by value: equal literals need not share an address
        bool operator==(const Call&) const = default;
    };
    static std::vector<Call>& Calls() {
        static std::vector<Call> calls;
        return calls;
    }
    void Cheer() { Calls().push_back({this, "Cheer"}); }
    void Leave() { Calls().push_back({this, "Leave"}); }
};

inline void RegisterTypes() {
    static const bool done = [] {
        engine::RegisterEngineTypes();
        game::RegisterGameTypes();
        engine::TypeRegistry::Global()
            .Register<SignalProbe>("BattleTestSignalProbe", "Tests")
            .Operation("Cheer", &SignalProbe::Cheer)
            .Operation("Leave", &SignalProbe::Leave);
        return true;
    }();
    (void)done;
}

}  // namespace battle_test
