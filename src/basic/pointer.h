// The mouse pointers the program shows during long steps: the hourglass, the up arrow and the
// no-drop sign. The guard restores the previous pointer on every path out of a scope.
#pragma once

#include <Qt>

namespace platform {

enum class Pointer { Hourglass, UpArrow, NoDrop };

// Shows `p` for as long as it lives (nothing in a program without windows).
class PointerGuard {
public:
    explicit PointerGuard(Pointer p);
    ~PointerGuard();
    // Restores the pointer now (the destructor then does nothing).
    void restore();
    PointerGuard(const PointerGuard&) = delete;
    PointerGuard& operator=(const PointerGuard&) = delete;

private:
    bool active_ = true;
};

}  // namespace platform
