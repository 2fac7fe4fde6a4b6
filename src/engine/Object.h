#pragma once
#include <cstddef>
#include <cstdint>

namespace engine {

/// Anything a `Ref<T>` can point at: game objects and components.
/// Each live object owns one slot of the handle table; destroying it bumps
/// the slot's generation so every handle to it reads as null at once.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint32_t handleIndex() const { return handleIndex_; }
    std::uint32_t handleGeneration() const { return handleGeneration_; }
    /// False once the object was destroyed (it may still be in memory until the frame ends).
    bool alive() const;

protected:
    friend class Scene;
    /// Retires the handle: from now on every `Ref` to this object is null.
    void ReleaseHandle();

private:
    std::uint32_t handleIndex_;
    std::uint32_t handleGeneration_;
};

namespace handles {

/// One place of the handle table: whom it holds, and how often it was reused.
struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

namespace detail {
// The table's places as its last growth left them. Every handle resolves
// through here many times a frame, so the look-up is inline; slot 0 never
// holds an object, which makes the all-zero handle null.
inline const Slot* slots = nullptr;
inline std::size_t slotCount = 0;
}  // namespace detail

/// The object behind (index, generation), or null when that slot was released.
inline Object* Resolve(std::uint32_t index, std::uint32_t generation) {
    if (index >= detail::slotCount)
        return nullptr;
    const Slot& slot = detail::slots[index];
    return slot.generation == generation ? slot.object : nullptr;
}
/// Asks for the slot of `index` to be fetched into the cache; resolves nothing.
inline void Prefetch(std::uint32_t index) {
    if (index < detail::slotCount)
        __builtin_prefetch(detail::slots + index);
}
/// Number of slots in use, for tests and benchmarks.
std::size_t LiveCount();
}  // namespace handles

}  // namespace engine
