#pragma once
#include "foundation/Globals.h"

namespace testsupport {

// The start-up objects (settings, text table, help text table, event bus) as
// they stand when the guard is made, put back, all four, when it goes. A test
// makes one before it sets any of them and sets what it needs while the guard
// lives; declared after the objects it points them to, it puts the old ones
// back before those go.
class ScopedStartupObjects {
public:
    ScopedStartupObjects() = default;
    ~ScopedStartupObjects() {
        gEnviron = environ_;
        gGTex = texts_;
        gHelpGTex = helpTexts_;
        gEvMan = bus_;
    }
    ScopedStartupObjects(const ScopedStartupObjects&) = delete;
    ScopedStartupObjects& operator=(const ScopedStartupObjects&) = delete;

private:
    indEnviron* environ_ = gEnviron;
    cmcGTex* texts_ = gGTex;
    cmcHelpGTex* helpTexts_ = gHelpGTex;
    cmcEvMan* bus_ = gEvMan;
};

} // namespace testsupport
