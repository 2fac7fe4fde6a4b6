#pragma once
#include <concepts>
#include <functional>
#include <memory>
#include <stack>
#include <utility>
#include <vector>

#include "engine/Log.h"

namespace Vex {

/// Reusable objects of type T. The pool creates them on demand and keeps
/// every one it created for its whole life; callers borrow with `Get` and
/// give back with `Release`. Main thread only.
template <std::default_initializable T>
class ObjectPool {
public:
    using Action = std::function<void(T&)>;

    /// Either action may be empty.
    explicit ObjectPool(Action actionOnGet = nullptr, Action actionOnRelease = nullptr)
        : m_ActionOnGet(std::move(actionOnGet)), m_ActionOnRelease(std::move(actionOnRelease)) {}

    /// Objects this pool has created.
    int countAll() const { return countAll_; }
    /// Objects handed out and not yet returned.
    int countActive() const { return countAll_ - countInactive(); }
    /// Objects waiting on the stack.
    int countInactive() const { return static_cast<int>(m_Stack.size()); }

    /// The most recently returned object, or a new one when none is waiting.
    T& Get() {
        T* element = nullptr;
        if (m_Stack.empty()) {
            created_.push_back(std::make_unique<T>());
            element = created_.back().get();
            ++countAll_;
        } else {
            element = m_Stack.top();
            m_Stack.pop();
        }
        if (m_ActionOnGet)
            m_ActionOnGet(*element);
        return *element;
    }

    /// Takes back an object this pool handed out.
    /// NOTE: only a release of the object already on top of the stack is
    /// caught; it is reported and dropped, so the stack never holds it twice.
    void Release(T& element) {
        if (!m_Stack.empty() && m_Stack.top() == &element) {
            engine::Log::Error(
                "Internal error. Trying to destroy object that is already released to pool.");
            return;
        }
        if (m_ActionOnRelease)
            m_ActionOnRelease(element);
        m_Stack.push(&element);
    }

private:
    std::stack<T*, std::vector<T*>> m_Stack;
    Action m_ActionOnGet;
    Action m_ActionOnRelease;
    int countAll_ = 0;
    // Owns every object created, so handed-out references stay valid.
    std::vector<std::unique_ptr<T>> created_;
};

}  // namespace Vex
