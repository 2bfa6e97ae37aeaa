#pragma once
// IntroScript: the game's opening. While a mock character plays the intro animation, the
// real character is hidden and cannot walk, the camera follows the mock character and the
// bag panel waits a third of the screen's height above its resting place. When the
// animation ends (AnimEnd, an event at the end of the mock character's clip) the real
// character takes the mock character's place and pose, walking is switched on, the panel
// slides back in 0.35 s, the camera returns to the real character and the tutorial hand
// shows.
//
// It is the game's opening, so it lives in the first level (templates/intro/MockDude.json,
// at the first region's start), not in the game's scene: a returning player who starts in
// a later level gets no intro and can walk at once.
//
// AnimEnd comes from the mock character's animator, which calls operations on its own
// object: put this component on the mock character. The panel's slide is a tween of the
// panel's own, so it runs on after the mock character (and this component) is switched off.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "game/character/CameraController.h"
#include "game/character/PlayerDude.h"
#include "game/hud/CharacterBagUIView.h"

class IntroScript : public engine::Behaviour {
public:
    static constexpr float kPanelSlideSeconds = 0.35f;

    // Editor-set.
    engine::Ref<engine::GameObject> mockDude;
    engine::Ref<engine::GameObject> tutorHand;  // absent: the TutorialManager's hand

    void Fields(engine::FieldVisitor& v) override {
        v("mockDude", mockDude);
        v("tutorHand", tutorHand);
    }

    // Called by the injection pass before the intro starts.
    void Inject(PlayerDude* player, UI::CharacterBagUIView* characterBagUIView);

    void Awake() override;
    void Start() override;

    // Ends the intro; only the first call does anything.
    void AnimEnd();

private:
    engine::Ref<PlayerDude> realDude;                         // given by Inject
    engine::Ref<CameraController> cam;                        // the main camera's, at Start
    engine::Ref<engine::Transform> oldT;                      // the camera's target before the intro
    engine::Ref<UI::CharacterBagUIView> characterBagUIView;   // given by Inject
    bool ended = false;
};
