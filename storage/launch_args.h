#pragma once
// The arguments the app was launched with, kept unchanged before anything
// else happens. The push module reads them to tell a plain launch from one
// that carries a message.
#include "platform/launch.h"

namespace orv {

inline LaunchOptions launchArgs;

} // namespace orv
