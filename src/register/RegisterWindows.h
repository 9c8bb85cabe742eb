#pragma once

#include "frame/AppContext.h"

namespace zerith {

// Registers the probe register's window (the user's own register opened first) and sets
// AppContext::addToRegister.
void registerRegisterWindows(AppContext &context);

} // namespace zerith
