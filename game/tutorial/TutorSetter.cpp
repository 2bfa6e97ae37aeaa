/*
 * Each method is one call to the static TutorialManager::SetTargetFor, passing this component so a
 * warning can name it when no manager exists.
 */
#include "game/tutorial/TutorSetter.h"

#include "game/tutorial/TutorialManager.h"

void TutorSetter::SetHere() { TutorialManager::SetTargetFor(*this, &gameObject()); }

void TutorSetter::SetTo(engine::Ref<engine::GameObject> go) { TutorialManager::SetTargetFor(*this, go); }

void TutorSetter::ResetTutor() { TutorialManager::SetTargetFor(*this, nullptr); }
