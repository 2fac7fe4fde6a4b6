#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/Assert.h"
#include "engine/Object.h"

namespace engine {

/// A handle to a game object or component: a slot and a generation.
/// It reads as null as soon as its target is destroyed, so resolve it each
/// time it is used and never keep the raw pointer across frames.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) {
            index_ = target->handleIndex();
            generation_ = target->handleGeneration();
        }
    }
    Ref(T& target) : Ref(&target) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    /// The target, or null when it is absent.
    T* get() const {
        // Handles are only ever made from a T, so the slot still holds one.
        return static_cast<T*>(handles::Resolve(index_, generation_));
    }
    /// The target, which must be present: test the handle first.
    T* operator->() const { return Present(); }
    T& operator*() const { return *Present(); }
    explicit operator bool() const { return get() != nullptr; }
    /// Asks for what `get` reads to be fetched into the cache, ahead of use.
    void Prefetch() const { handles::Prefetch(index_); }

    /// A handle of a derived type, null when the target is not one.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* Present() const {
        T* target = get();
        SHOPFLOOR_ASSERT(target != nullptr, "used a Ref whose target is absent");
        return target;
    }

    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace engine
