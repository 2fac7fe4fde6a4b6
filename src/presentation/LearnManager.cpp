#include "presentation/LearnManager.h"

#include "engine/PrefsStore.h"

namespace shopfloor {
namespace {

// A guide may leave out any of its objects; switching an absent one does nothing.
void Switch(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* found = object.get())
        found->SetActive(active);
}

bool Done(const char* flag) {
    return engine::Prefs::GetInt(flag) >= 1;
}

bool Zero(const char* flag) {
    return engine::Prefs::GetInt(flag) == 0;
}

}  // namespace

void LearnManager::Awake() {
    if (engine::Prefs::HasKey("lead1"))
        return;
    engine::Prefs::SetInt("lead1", 0);
    engine::Prefs::SetInt("lead2", 0);
    engine::Prefs::SetInt("lead3_1", 0);
}

void LearnManager::UpdateLeadPart() {
    // Each test reads the store again: the order of the rows decides the stage.
    if (Done("lead1") && Zero("lead2")) {
        Switch(lead1, true);
        Switch(lead2, false);
        Switch(t2, true);
        Switch(t1, false);
    } else if (Done("lead1") && Done("lead2") && Done("lead3_2")) {
        Switch(lead2, true);
        Switch(lead1, true);
        Switch(t2, false);
        Switch(t1, false);
        Switch(t3, false);
    } else if (Done("lead1") && Done("lead2") && Zero("lead3_1")) {
        Switch(lead1, true);
        Switch(t2, false);
        Switch(t1, false);
        Switch(t3, true);
    } else {
        Switch(lead1, false);
        Switch(lead2, false);
        Switch(t3, false);
        Switch(t2, false);
        Switch(t1, true);
    }
}

void LearnManager::CahngeArrow() {
    Switch(a1, false);
    Switch(a2, true);
}

}  // namespace shopfloor
