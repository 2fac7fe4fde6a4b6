#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Scene.h"

namespace engine {

/// The order in which hooks ran, as "label.Hook" lines. Shared, because
/// components still write into it while the fixture's scene is torn down.
using Journal = std::vector<std::string>;

/// Writes every hook the scene calls into a journal; a test adds behaviour
/// to Update or LateUpdate through the `on...` calls.
class HookRecorder : public Component {
public:
    HookRecorder(std::shared_ptr<Journal> journal, std::string label)
        : journal_(std::move(journal)), label_(std::move(label)) {}
    ~HookRecorder() override { Note("freed"); }

    std::function<void()> onUpdate;
    std::function<void()> onLateUpdate;

    void Awake() override { Note("Awake"); }
    void Start() override { Note("Start"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override {
        Note("Update");
        if (onUpdate)
            onUpdate();
    }
    void LateUpdate() override {
        Note("LateUpdate");
        if (onLateUpdate)
            onLateUpdate();
    }
    void OnDestroy() override { Note("OnDestroy"); }

    void Note(const std::string& what) { journal_->push_back(label_ + "." + what); }

private:
    std::shared_ptr<Journal> journal_;
    std::string label_;
};

/// Counts frame hooks, for tests that only ask whether they ran.
class HookCounter : public Component {
public:
    int starts = 0;
    int updates = 0;
    int fixedUpdates = 0;
    int lateUpdates = 0;
    float fixedDeltaSeen = 0;
    float updateDeltaSeen = 0;

    void Start() override { ++starts; }
    void Update() override {
        ++updates;
        updateDeltaSeen = scene().time.deltaTime;
    }
    void FixedUpdate() override {
        ++fixedUpdates;
        fixedDeltaSeen = scene().time.deltaTime;
    }
    void LateUpdate() override { ++lateUpdates; }
};

/// Raises a counter when it goes out of scope: a local of a routine proves
/// that the routine's frame was freed.
struct ScopeCounter {
    int* released;
    ~ScopeCounter() { ++*released; }
};

}  // namespace engine
