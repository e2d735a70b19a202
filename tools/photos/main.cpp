// render_photos: draws the puzzle pictures from their recipes at build time,
// and on request a contact sheet for looking at them together.
//
//   render_photos --recipes pictures.json --source SRC_CONTENT --out OUT_CONTENT
//                 [--state FILE] [--check] [--quality 10..100]
//   render_photos --contact-sheet OUT.png --res RESOURCES [--keys a,b,c | --sample N|all] [--cell
//   PX]
//
// A picture is redrawn only when its recipe (or this tool) changed since the
// last run, which the state file remembers. A real photo at the same path in
// the source tree always wins over the drawn one.

#include "tools/photos/contact_sheet.h"
#include "tools/photos/emoji_font.h"
#include "tools/photos/render.h"
#include "tools/photos/state.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace orv::photos {

namespace {

struct Args {
    std::string recipes, source, out, state, sheet, res, keys;
    int sample = 20;
    int cell = 124;
    // Chosen by looking at enlarged pictures side by side at 70, 78 and 86:
    // at 70 fine lines (whiskers, strings) start to ring; 80 looks as clean
    // as 86 at four fifths of the size.
    int quality = 80;
    bool checkOnly = false;
};

bool parseArgs(int argc, char** argv, Args& a) {
    for (int i = 1; i < argc; ++i) {
        std::string k = argv[i];
        auto next = [&](std::string& v) {
            if (i + 1 >= argc) return false;
            v = argv[++i];
            return true;
        };
        bool ok = true;
        if (k == "--recipes")
            ok = next(a.recipes);
        else if (k == "--source")
            ok = next(a.source);
        else if (k == "--out")
            ok = next(a.out);
        else if (k == "--state")
            ok = next(a.state);
        else if (k == "--contact-sheet")
            ok = next(a.sheet);
        else if (k == "--res")
            ok = next(a.res);
        else if (k == "--keys")
            ok = next(a.keys);
        else if (k == "--sample") {
            std::string v;
            ok = next(v);
            if (ok) a.sample = v == "all" ? 0 : std::max(1, std::atoi(v.c_str()));
        } else if (k == "--cell") {
            std::string v;
            ok = next(v);
            if (ok) a.cell = std::clamp(std::atoi(v.c_str()), 40, 480);
        } else if (k == "--quality") {
            std::string v;
            ok = next(v);
            if (ok) a.quality = std::clamp(std::atoi(v.c_str()), 10, 100);
        } else if (k == "--check")
            a.checkOnly = true;
        else
            ok = false;
        if (!ok) {
            std::fprintf(stderr, "render_photos: bad argument %s\n", k.c_str());
            return false;
        }
    }
    return true;
}

std::string readFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = bool(in);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool sameBytes(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (!fs::exists(b, ec) || fs::file_size(a, ec) != fs::file_size(b, ec)) return false;
    bool oa, ob;
    return readFile(a.string(), oa) == readFile(b.string(), ob) && oa && ob;
}

// Something that changes whenever this tool is rebuilt, so new drawing code
// redraws everything.
std::string toolStamp() {
    std::error_code ec;
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "?";
    auto t = fs::last_write_time(exe, ec).time_since_epoch().count();
    return std::to_string(fs::file_size(exe, ec)) + ":" + std::to_string(t);
}

// Every fault of the recipes that stops a build: parse errors, a missing
// emoji font, emoji the font does not draw.
std::vector<std::string> recipeErrors(const ParseResult& parsed, const std::string& fontPath,
                                      EmojiFont& font) {
    std::vector<std::string> errors = parsed.errors;
    if (fontPath.empty()) errors.push_back("the colour emoji font is not installed");
    if (!fontPath.empty() && !font.ok()) errors.push_back(font.error());
    if (font.ok())
        for (const Job& j : parsed.jobs)
            for (const std::string& e : j.recipe.emoji)
                if (std::string why = font.check(e); !why.empty())
                    errors.push_back(j.label() + ": emoji \"" + e + "\" " + why);
    return errors;
}

// What this run does: the pictures to draw, the real photos copied, and the
// state to remember afterwards.
struct Plan {
    State now;
    std::vector<const Job*> todo;
    int copied = 0;
};

// Copies the real photos that changed and picks the drawn pictures whose
// recipe (or this tool) changed; nothing when a photo cannot be copied.
std::optional<Plan> planRun(const Args& a, const std::vector<Job>& jobs, const State& old) {
    Plan plan;
    const std::string stamp = toolStamp();
    for (const Job& j : jobs) {
        fs::path real = fs::path(a.source) / j.relPath();
        fs::path dst = fs::path(a.out) / j.relPath();
        std::error_code ec;
        if (fs::exists(real, ec)) {
            if (!sameBytes(real, dst)) {
                fs::create_directories(dst.parent_path(), ec);
                fs::copy_file(real, dst, fs::copy_options::overwrite_existing, ec);
                if (ec) {
                    std::fprintf(stderr, "render_photos: cannot copy %s\n", real.c_str());
                    return std::nullopt;
                }
                ++plan.copied;
            }
            plan.now[j.relPath()] = "photo";
            continue;
        }
        std::string h =
            hashText(stamp + "|" + std::to_string(a.quality) + "|" + j.recipe.fingerprint());
        plan.now[j.relPath()] = h;
        auto it = old.find(j.relPath());
        if (it == old.end() || it->second != h || !fs::exists(dst, ec)) plan.todo.push_back(&j);
    }
    return plan;
}

// Pictures drawn earlier whose recipe has gone are removed with it.
int removeGone(const State& old, const State& now, const std::string& out) {
    int removed = 0;
    for (const auto& [rel, h] : old) {
        if (now.count(rel) || h == "photo") continue;
        std::error_code ec;
        if (fs::remove(fs::path(out) / rel, ec)) {
            ++removed;
            fs::remove((fs::path(out) / rel).parent_path(), ec); // only if now empty
        }
    }
    return removed;
}

// Draws and saves `todo` on `threads` threads; false when one could not be written.
bool drawAll(const std::vector<const Job*>& todo, EmojiFont& font, const Args& a,
             unsigned threads) {
    // Every emoji enlarged before the pictures are drawn, in parallel: the
    // drawing threads then only read the glyph cache.
    if (!todo.empty()) font.enlargeAll(threads);
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex errMutex;
    auto worker = [&] {
        for (size_t i; (i = next++) < todo.size();) {
            const Job& j = *todo[i];
            fs::path dst = fs::path(a.out) / j.relPath();
            std::error_code ec;
            fs::create_directories(dst.parent_path(), ec);
            Image img = renderRecipe(j.recipe, font);
            if (!saveImage(img, dst.string(), a.quality)) {
                std::lock_guard lock(errMutex);
                std::fprintf(stderr, "render_photos: cannot write %s: %s\n", dst.c_str(),
                             SDL_GetError());
                failed = true;
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back(worker);
    for (auto& t : pool)
        t.join();
    return !failed;
}

int renderAll(const Args& a) {
    bool ok = false;
    std::string text = readFile(a.recipes, ok);
    if (!ok) {
        std::printf("render_photos: no %s yet, nothing to draw\n", a.recipes.c_str());
        return 0;
    }
    ParseResult parsed = parseRecipes(text);
    std::string fontPath = findEmojiFont();
    EmojiFont font(fontPath);
    if (const auto errors = recipeErrors(parsed, fontPath, font); !errors.empty()) {
        for (const auto& e : errors)
            std::fprintf(stderr, "render_photos: %s: %s\n", a.recipes.c_str(), e.c_str());
        return 1;
    }
    if (a.checkOnly) {
        std::printf("render_photos: %zu recipes fine\n", parsed.jobs.size());
        return 0;
    }

    const State old = a.state.empty() ? State{} : loadState(a.state);
    const std::optional<Plan> plan = planRun(a, parsed.jobs, old);
    if (!plan) return 1;
    const int removed = removeGone(old, plan->now, a.out);

    const auto started = std::chrono::steady_clock::now();
    unsigned n = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    if (!drawAll(plan->todo, font, a, n)) return 1;
    if (!a.state.empty() && !saveState(a.state, plan->now)) {
        std::fprintf(stderr, "render_photos: cannot write %s\n", a.state.c_str());
        return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("render_photos: %zu pictures, %zu drawn on %u threads in %.1f s, %d photos copied, "
                "%d removed\n",
                parsed.jobs.size(), plan->todo.size(), n, seconds, plan->copied, removed);
    return 0;
}

} // namespace

} // namespace orv::photos

int main(int argc, char** argv) {
    using namespace orv::photos;
    Args a;
    if (!parseArgs(argc, argv, a)) return 2;
    IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG);
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "render_photos: %s\n", TTF_GetError());
        return 1;
    }
    int rc;
    if (!a.sheet.empty()) {
        rc = makeContactSheet(a.res, a.sheet, a.keys, a.sample, a.cell);
    } else if (a.recipes.empty() || (!a.checkOnly && a.out.empty())) {
        std::fprintf(stderr, "render_photos: need --recipes and --out (or --contact-sheet)\n");
        rc = 2;
    } else {
        rc = renderAll(a);
    }
    TTF_Quit();
    IMG_Quit();
    return rc;
}
