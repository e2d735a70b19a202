#pragma once
// ALSA writes its complaints (no sound card, no "default" device) straight to
// standard error through its own error handler, eight lines on a machine
// without a sound card, whatever SDL makes of the failure. The game hands
// them to its diagnostics instead and says in one line of its own that it
// plays silently.

namespace orv::sdl {

// Before SDL's audio is started: ALSA's messages go to the diagnostics of the
// engine on the thread that caused them (none from the audio thread). Does
// nothing where ALSA is not installed (then SDL cannot use it either).
void routeAlsaMessagesToLog();

} // namespace orv::sdl
