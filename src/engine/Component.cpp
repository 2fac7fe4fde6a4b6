/*
 * Ties a component to its scene: switching it updates a cached flag and notifies the scene, while
 * timed calls and routines go to the scene's scheduler and routines with the component as owner.
 * The owner and scene pointers start null, so a constructor must not make these calls.
 */
#include "engine/Component.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace engine {

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    // Comes before the notification, so whatever the scene runs in answer reads the new state.
    RefreshActiveAndEnabled();
    scene().NotifyEnabled(*this);
}

// Reads return the cached value, so a change to any of the three inputs needs this call.
void Component::RefreshActiveAndEnabled() {
    activeAndEnabled_ = enabled_ && !destroyed_ && owner_->activeInHierarchy();
}

void Component::Invoke(std::string name, float seconds, std::function<void()> call) {
    scene().scheduler().Once(*this, std::move(name), seconds, std::move(call));
}

void Component::InvokeRepeating(std::string name, float first, float every,
                                std::function<void()> call) {
    scene().scheduler().Repeating(*this, std::move(name), first, every, std::move(call));
}

void Component::CancelInvoke(std::string_view name) {
    scene().scheduler().Cancel(*this, name);
}

bool Component::IsInvoking(std::string_view name) const {
    return scene().scheduler().Pending(*this, name);
}

void Component::StartRoutine(Routine routine) {
    // A routine never outlives its object: an inactive or destroyed owner starts none.
    if (!owner_->activeInHierarchy() || destroyed_)
        return;
    scene().routines().Start(*this, std::move(routine));
}

void Component::StopAllRoutines() {
    scene().routines().StopAll(*this);
}

}  // namespace engine
