#pragma once
#include <memory>

namespace Extend {

// A plain service object, created on first access and kept for the whole
// process. Main thread only, so no locking.
template <class T>
class Singleton {
public:
    static T& Instance() {
        if (!instance) instance = std::make_unique<T>();
        return *instance;
    }
    static bool HasInstance() { return instance != nullptr; }
    // Start-up work; Main calls it once for the services of its start-up list.
    virtual void Initialize() {}
    virtual ~Singleton() = default;

    // Forgets the instance so the next access builds a new one. The game never
    // calls it; tests do, to start from a fresh process state.
    static void ReleaseInstance() { instance.reset(); }

protected:
    Singleton() = default;

private:
    static inline std::unique_ptr<T> instance;
};

}  // namespace Extend
