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
/// The object behind (index, generation), or null when that slot was released.
Object* Resolve(std::uint32_t index, std::uint32_t generation);
/// Number of slots in use, for tests and benchmarks.
std::size_t LiveCount();
}  // namespace handles

}  // namespace engine
