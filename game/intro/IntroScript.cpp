/*
 * Swaps the real character for the mock one in Start and swaps them back in AnimEnd. Inject must
 * have delivered the player and the bag panel before Start, since Start parks both; a reference
 * that is absent just drops its part of the sequence.
 */
#include "game/intro/IntroScript.h"

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/tween/Tweens.h"
#include "game/tutorial/TutorialManager.h"
#include "game/view/WidgetLocalPosition.h"

void IntroScript::Inject(PlayerDude* player, UI::CharacterBagUIView* bagView) {
    realDude = player;
    characterBagUIView = bagView;
}

void IntroScript::Awake() {
    // Placed in a level, the intro cannot name the game scene's hand: the tutorial's is it.
    if (!tutorHand)
        if (TutorialManager* manager = TutorialManager::Instance()) tutorHand = manager->tutorHand;
    if (tutorHand) tutorHand->SetActive(false);
}

void IntroScript::Start() {
    if (characterBagUIView) {
        engine::GameObject& panel = characterBagUIView->gameObject();
        const glm::vec3 p = UI::GetWidgetLocalPosition(panel);
        // Only the height changes: on a screen 1920 high the panel waits at y = 640, with x and z
        // kept.
        UI::SetWidgetLocalPosition(panel, {p.x, float(engine::Screen::height()) / 3.0f, p.z});
    }
    if (mockDude) mockDude->SetActive(true);
    if (realDude) {
        if (realDude->characterMoveController) realDude->Enable(false);
        realDude->gameObject().SetActive(false);
    }
    if (engine::Camera* main = engine::Camera::main()) cam = main->GetComponent<CameraController>();
    if (cam) {
        // Saved before the target is replaced, because AnimEnd hands this value back to the
        // camera.
        oldT = cam->target;
        if (mockDude) cam->target = &mockDude->transform();
    }
}

void IntroScript::AnimEnd() {
    // A second run would move the player back to the mock character's spot and restart the panel's
    // slide.
    if (ended) return;
    ended = true;

    if (tutorHand) tutorHand->SetActive(true);
    if (cam) cam->target = oldT;
    if (mockDude) mockDude->SetActive(false);
    if (realDude) {
        engine::Transform& body = realDude->transform();
        if (mockDude) {
            // The pose is copied while the real character is still inactive, so it appears already
            // in place.
            body.SetPosition(mockDude->transform().position());
            body.SetRotation(mockDude->transform().rotation());
        }
        realDude->gameObject().SetActive(true);
        if (realDude->characterMoveController) realDude->Enable(true);
    }
    if (characterBagUIView) {
        // The tween outlives this call, so its functions capture a Ref by value and nothing of
        // this component.
        engine::Ref<engine::GameObject> panel = &characterBagUIView->gameObject();
        engine::TweenVector([panel] { return UI::GetWidgetLocalPosition(*panel); },
                            [panel](const glm::vec3& p) { UI::SetWidgetLocalPosition(*panel, p); },
                            glm::vec3(0.0f), kPanelSlideSeconds, panel.Get());
    }
}
