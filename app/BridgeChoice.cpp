/*
 * Turns the bridge option into a backend, a per-frame step and the callbacks the quit dialog uses.
 * Any value but "jvm" selects the in-process simulation. The lambdas hold shared pointers, so the
 * object they drive lives as long as they do. The JVM path can fail at several points, and each
 * logs its reason and returns empty.
 */
#include "app/BridgeChoice.h"

#include <string>

#include "app/InstallLayout.h"

#include "game/platform_bridge/DesktopBridgeBackend.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "game/platform_bridge/BridgeStandIn.h"
#if FORGELAND_HAS_JNI
#include "engine/java/JavaBackend.h"
#include "engine/java/jni/JniBackend.h"
#endif

namespace forgeland {

std::optional<BridgeChoice> MakeBridge(const Options& options, engine::Engine& engine) {
    game::bridge::DesktopBridgeSettings settings;
    settings.adCloseAfter = options.adCloseAfter;
    settings.keepCallHistory = false;
    if (options.bridge != "jvm") {
        auto desktop = std::make_shared<game::bridge::DesktopBridgeBackend>(engine.dispatcher(), settings);
        return BridgeChoice{desktop, [desktop](double now) { desktop->Update(now); },
                            {[desktop] { return desktop->ExitAsking(); },
                             [desktop](bool quits) { desktop->AnswerExit(quits); },
                             [desktop](bool waits) { desktop->SetExitWaitsForAnswer(waits); }}};
    }
#if FORGELAND_HAS_JNI
    // The jars beside the program (installed or copied), else where this build made them.
    std::string searched;
    const std::string classPath = FindClassPath({FORGELAND_JNI_JARS}, FORGELAND_JNI_CLASSPATH, searched);
    std::string error;
    JavaVM* vm = engine::java::DesktopJvm(classPath, error);
    std::shared_ptr<engine::java::JniBackend> jni;
    // With no JVM, jni stays null and error keeps the text from DesktopJvm, so the branch below
    // reports both kinds of failure.
    if (vm) jni = engine::java::JniBackend::Create(vm, engine.dispatcher(), error);
    if (!jni) {
        engine::Log::Error("forgeland: --bridge jvm: " + error + " (class path " + classPath + "; jars looked for in " +
                           searched + ")");
        return std::nullopt;
    }
    // The stand-in is driven through the layer being tested, so it must be installed first.
    engine::java::SetBackend(jni);
    auto standIn = std::make_shared<BridgeStandIn>();
    if (!*standIn) {
        engine::Log::Error("forgeland: --bridge jvm: the bridge stand-in is not on the JVM's class path " + classPath);
        // The JNI backend was installed just above; a failed start must not leave it in place.
        engine::java::SetBackend(nullptr);
        return std::nullopt;
    }
    standIn->Configure(settings);
    // Asked once a frame, after the stand-in's time moved on: the dialog reads it many times.
    auto asking = std::make_shared<bool>(false);
    // The step and the exit callbacks share one cached flag: the step refreshes it, and an answer
    // clears it at once, so the dialog does not read a stale true until the next step.
    return BridgeChoice{jni,
                        [standIn, asking](double now) {
                            standIn->AdvanceTo(now);
                            *asking = standIn->ExitAsking();
                        },
                        {[asking] { return *asking; },
                         [standIn, asking](bool quits) {
                             standIn->AnswerExit(quits);
                             *asking = false;
                         },
                         [standIn](bool waits) { standIn->SetExitWaitsForAnswer(waits); }}};
#else
    engine::Log::Error("forgeland: --bridge jvm: this build has no JNI backend (no JDK was found when it was configured)");
    return std::nullopt;
#endif
}

}  // namespace forgeland
