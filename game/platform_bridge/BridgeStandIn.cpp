/*
 * Forwards each request to a static method of a Java control class, whose handle the constructor
 * looks up once. Without that handle the commands do nothing, ExitAsking answers false and
 * JniGlobalRefs is empty. Answers come back as text and are turned into C++ values here.
 */
#include "game/platform_bridge/BridgeStandIn.h"

BridgeStandIn::BridgeStandIn() : control_(engine::java::JavaClass::Find(kControlClass)) {}

void BridgeStandIn::Configure(const game::bridge::DesktopBridgeSettings& s) {
    // Java matches these values by position, so their order has to follow the parameters of the
    // Java method.
    if (control_)
        control_->CallStatic("configure", {s.loadDelay, s.adCloseAfter, s.exitDelay, s.exitResult, s.exitWaitsForAnswer,
                                           s.packageName, s.privacyUrl, s.shareInfo, s.scoreUrl});
}

void BridgeStandIn::AdvanceTo(double realTimeSeconds) {
    if (control_) control_->CallStatic("advanceTo", {realTimeSeconds});
}

void BridgeStandIn::SetAdCloseAfter(double seconds) {
    if (control_) control_->CallStatic("setAdCloseAfter", {seconds});
}

void BridgeStandIn::SetExitOutcome(bool result, double delaySeconds) {
    if (control_) control_->CallStatic("setExitOutcome", {result, delaySeconds});
}

void BridgeStandIn::SetExitWaitsForAnswer(bool waits) {
    if (control_) control_->CallStatic("setExitWaitsForAnswer", {waits});
}

void BridgeStandIn::AnswerExit(bool quits) {
    if (control_) control_->CallStatic("answerExit", {quits});
}

bool BridgeStandIn::ExitAsking() {
    // An absent answer is unequal to the text "true", so a call without a result reads as no open
    // exit flow.
    return control_ && control_->CallStaticString("exitAsking") == std::optional<std::string>("true");
}

void BridgeStandIn::FailNextLoad() {
    if (control_) control_->CallStatic("failNextLoad");
}

void BridgeStandIn::FailNextShow() {
    if (control_) control_->CallStatic("failNextShow");
}

void BridgeStandIn::ClickShownAds() {
    if (control_) control_->CallStatic("clickShownAds");
}

void BridgeStandIn::FailNextCall(const std::string& method) {
    if (control_) control_->CallStatic("failNextCall", {method});
}

std::optional<long> BridgeStandIn::JniGlobalRefs() {
    auto text = control_ ? control_->CallStaticString("jniGlobalRefs") : std::nullopt;
    // Empty text counts as unknown, which keeps it apart from a real count of 0 and away from
    // stol, which throws on it.
    if (!text || text->empty()) return std::nullopt;
    return std::stol(*text);
}
