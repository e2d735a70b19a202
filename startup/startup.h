#pragma once
// The game's entry: the start-up sequence, run once at launch, and the
// matching shutdown, so a test can start a fresh app in the same process.
#include <string>

namespace orv {

class Db;
class PropertyBag;
struct Lang;
struct Layers;
struct Options;
struct Rules;
struct WordContent;

// Runs every step of the start-up in order, up to the main menu and the
// splash. The platform (directories, launch options, device profile,
// services) is set up before. False when the game cannot run (a rules,
// settings or content file is missing or malformed); startupError() then
// names the file.
bool startGame();

// Undoes start-up: drops the shell, the layers, the store, the settings bag,
// the catalogues, the word content, the rules and the shared state. The engine (stage, clock,
// timers) is the platform's to reset.
void shutdownGame();

[[nodiscard]] const std::string& startupError();

// The rules of the run, read-only: what start-up loaded (the defaults before
// start-up and after shutdown).
[[nodiscard]] const Rules& gameRules();
// What lives across screens (push and the application events share it).
[[nodiscard]] const Options& gameOptions();
// The display layers of the run (empty before start-up and after shutdown).
[[nodiscard]] const Layers& gameLayers();
// The settings bag of the run: open on "s.cfg" while the game runs, empty
// before start-up and after shutdown.
[[nodiscard]] PropertyBag& gameSettings();
// The game store of the run: open while the game runs, closed before
// start-up and after shutdown.
[[nodiscard]] Db& gameDb();
// The text catalogue and current language of the run: loaded while the
// game runs, empty (English chosen) before start-up and after shutdown.
[[nodiscard]] Lang& gameLang();
// The word content of the run: loaded while the game runs, empty before
// start-up and after shutdown.
[[nodiscard]] WordContent& gameContent();

// The top bar and main menu built again from nothing (as the settings menu
// has it done after a language change); nothing before start-up or after
// shutdown.
void requestShellRebuild();

// The build flavour compiled in (ORVINDA_RELEASE_BUILD); --test-build turns
// a release binary into a test build at run time.
[[nodiscard]] bool compiledAsRelease();

} // namespace orv
