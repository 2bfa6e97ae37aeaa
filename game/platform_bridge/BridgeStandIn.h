#pragma once
// The desktop's stand-in of the bridge library, run in a JVM behind the JNI backend
// (`--bridge jvm`): what the desktop run and the tests drive through its control class.
// A phone's bridge library has no such class; nothing in the game's own flow calls this.
//
// The stand-in keeps the game's clock: AdvanceTo, called with the Clock's real time at the
// start of every frame, makes the callbacks that fell due on the stand-in's own thread, so
// a headless run gives the same lines, in the same order, as the in-process simulation.
#include <memory>
#include <optional>
#include <string>

#include "game/platform_bridge/DesktopBridgeBackend.h"
#include "engine/java/JavaClass.h"

class BridgeStandIn {
public:
    static constexpr char kControlClass[] = "com.forgeland.bridge.standin.StandIn";

    // Looks the control class up in the installed backend; an empty handle (with the
    // lookup's warning) when it has none, and every call below is then skipped.
    BridgeStandIn();
    explicit operator bool() const { return control_ != nullptr; }

    // Forgets every ad and exit flow and takes the in-process simulation's settings, so
    // both backends behave alike.
    void Configure(const game::bridge::DesktopBridgeSettings& settings);
    // The Clock's real time now, never decreasing.
    void AdvanceTo(double realTimeSeconds);

    // The in-process simulation's test hooks; each applies to requests made after it.
    void SetAdCloseAfter(double seconds);
    void SetExitOutcome(bool result, double delaySeconds);
    void SetExitWaitsForAnswer(bool waits);
    // As the in-process simulation's: the player's answer, made before this returns, and
    // whether an exit flow is open (the quit dialog is up).
    void AnswerExit(bool quits);
    bool ExitAsking();
    void FailNextLoad();
    void FailNextShow();
    void ClickShownAds();
    // The next call of the bridge method `method` throws, as a broken library would.
    void FailNextCall(const std::string& method);
    // The JVM's own count of JNI global references; empty where the JVM does not report it.
    std::optional<long> JniGlobalRefs();

private:
    std::shared_ptr<engine::java::JavaClass> control_;
};
