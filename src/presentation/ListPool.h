#pragma once
#include <vector>

#include "presentation/ObjectPool.h"

namespace Vex {

/// One shared pool of lists of T for the whole run, so code that needs a
/// scratch list every frame allocates none once the pool is warm.
template <class T>
class ListPool {
public:
    ListPool() = delete;

    /// An empty list from the shared pool.
    static std::vector<T>& Get() { return Pool().Get(); }
    /// Empties `toRelease` (its capacity stays) and returns it to the shared pool.
    static void Release(std::vector<T>& toRelease) { Pool().Release(toRelease); }

    /// The shared pool itself, for reading its counts.
    static const ObjectPool<std::vector<T>>& Shared() { return Pool(); }

private:
    static ObjectPool<std::vector<T>>& Pool() {
        // Created at the first use rather than at start-up, whatever order
        // other files' start-up code runs in.
        static ObjectPool<std::vector<T>> m_ListPool(nullptr,
                                                     [](std::vector<T>& list) { list.clear(); });
        return m_ListPool;
    }
};

}  // namespace Vex
