// Frame cost of the stage renderer with the software renderer at 640 x 1136,
// in one run (machines are noisy, so ratios are what count):
// - a made-up scene against plain SDL calls drawing the same textures;
// - the game's real screens (menu, question, enlarged photo, win panel,
//   completed, settings), reached by playing, against an anchor: plain SDL
//   drawing 150 upright textured quads and 40 text labels;
// - a second frame of the same texts makes no texture, and how long a
//   headless start takes up to the first drawn frame.
// Each screen also tells how many frames a window would draw over ten more
// seconds on it (0 once it is still; the question screen's hint buttons pop
// every five seconds). ORVINDA_BENCH_SHOTS=DIR saves each screen as
// DIR/<screen>.png.
#include "bench/game_player.h"
#include "platform/base/files.h"
#include "platform/base/sdl/sdl_handles.h"
#include "platform/engine/engine.h"
#include "platform/services/services.h"
#include "platform/stage/display.h"
#include "platform/stage/redraw_gate.h"
#include "platform/stage/sdl/font_library.h"
#include "platform/stage/sdl/offscreen_canvas.h"
#include "platform/window/backend.h"
#include "startup/game.h"

#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace orv;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kWidth = 640, kHeight = 1136;
constexpr int kImages = 150, kTexts = 40;

fs::path g_scratch;

fs::path resources() {
    if (const char* r = std::getenv("ORVINDA_RESOURCES")) return r;
    return ORVINDA_TEST_RESOURCES;
}

// A 88 x 88 tile with soft alpha, standing in for the game's pictures.
std::string makeTestTexture() {
    sdl::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 88, 88, 32, SDL_PIXELFORMAT_ARGB8888));
    for (int y = 0; y < 88; ++y)
        for (int x = 0; x < 88; ++x) {
            const double d = std::hypot(x - 43.5, y - 43.5) / 62.0;
            const Uint8 a = static_cast<Uint8>(255 * std::max(0.0, 1.0 - d * d));
            auto* px = static_cast<Uint32*>(s->pixels) + y * s->pitch / 4 + x;
            *px = SDL_MapRGBA(s->format, static_cast<Uint8>(x * 2), static_cast<Uint8>(y * 2), 180,
                              a);
        }
    const fs::path file = g_scratch / "tile.png";
    IMG_SavePNG(s.get(), file.c_str());
    return file.string();
}

struct Scene {
    std::vector<std::shared_ptr<Image>> images;
    std::vector<std::shared_ptr<Text>> texts;
};

// 150 rotated, half-transparent tiles three groups deep, and 40 texts.
Scene buildScene(const std::string& tile) {
    Scene scene;
    auto g1 = newGroup(nullptr);
    g1->x = 4;
    g1->rotation = 1;
    auto g2 = newGroup(g1.get());
    g2->xScale = 0.98f;
    auto g3 = newGroup(g2.get());
    g3->y = 3;
    Group* levels[3] = {g1.get(), g2.get(), g3.get()};
    for (int i = 0; i < kImages; ++i) {
        auto img = newImage(levels[i % 3], tile, 44, 44);
        img->x = 22.0f + static_cast<float>(i % 10) * 30.0f;
        img->y = 30.0f + static_cast<float>(i / 10) * 34.0f;
        img->rotation = static_cast<float>(i * 7 % 360);
        img->alpha = 0.6f + static_cast<float>(i % 4) * 0.1f;
        scene.images.push_back(img);
    }
    for (int i = 0; i < kTexts; ++i) {
        auto t = newText(levels[i % 3], "Word " + std::to_string(i),
                         60.0f + static_cast<float>(i % 4) * 70.0f,
                         40.0f + static_cast<float>(i / 4) * 50.0f, "Curse Casual JVE", 16);
        t->setFillColor({0.1f, 0.1f, 0.1f, 1});
        scene.texts.push_back(t);
    }
    return scene;
}

// The same picture: one textured quad per object, placed as SDL_RenderCopyEx
// would place it (centre, size and angle on screen), precomputed.
struct PlainDraw {
    SDL_Texture* texture;
    SDL_FRect dst;
    double angle;
    SDL_Color mod;
};

class Fixture {
public:
    Fixture() {
        std::string error;
        canvas = sdl::OffscreenCanvas::create(kWidth, kHeight, &error);
        scene = buildScene(makeTestTexture());
        canvas->draw(stage()); // textures in place
        plainRenderer = canvas->renderer();
        sdl::SurfacePtr tileSurface(IMG_Load((g_scratch / "tile.png").c_str()));
        tileTexture.reset(SDL_CreateTextureFromSurface(plainRenderer, tileSurface.get()));
        SDL_SetTextureBlendMode(tileTexture.get(), SDL_BLENDMODE_BLEND);
        const float sx = kWidth / screenWidth, sy = kHeight / screenHeight;
        auto place = [&](const DisplayObject& o, SDL_Texture* tex, SDL_Color mod) {
            const Bounds b = o.contentBounds();
            const float cx = (b.xMin + b.xMax) / 2 * sx, cy = (b.yMin + b.yMax) / 2 * sy;
            const float w = o.width() * sx, h = o.height() * sy;
            double angle = 0;
            for (const DisplayObject* p = &o; p && p != &stage(); p = p->parent())
                angle += p->rotation;
            plain.push_back({tex, {cx - w / 2, cy - h / 2, w, h}, angle, mod});
        };
        for (const auto& img : scene.images)
            place(*img, tileTexture.get(),
                  {255, 255, 255, static_cast<Uint8>(255 * img->effectiveAlpha())});
        TTF_Font* font = sdl::fontLibrary().font("Curse Casual JVE", 32);
        for (const auto& t : scene.texts) {
            sdl::SurfacePtr s(
                TTF_RenderUTF8_Blended(font, t->text().c_str(), {255, 255, 255, 255}));
            textTextures.emplace_back(SDL_CreateTextureFromSurface(plainRenderer, s.get()));
            SDL_SetTextureBlendMode(textTextures.back().get(), SDL_BLENDMODE_BLEND);
            place(*t, textTextures.back().get(), {26, 26, 26, 255});
        }
    }

    void stageFrame() { canvas->draw(stage()); }
    void plainFrame() {
        SDL_SetRenderDrawColor(plainRenderer, 0, 0, 0, 255);
        SDL_RenderClear(plainRenderer);
        for (const auto& d : plain) {
            SDL_SetTextureColorMod(d.texture, d.mod.r, d.mod.g, d.mod.b);
            SDL_SetTextureAlphaMod(d.texture, d.mod.a);
            SDL_RenderCopyExF(plainRenderer, d.texture, nullptr, &d.dst, d.angle, nullptr,
                              SDL_FLIP_NONE);
        }
        SDL_RenderPresent(plainRenderer);
    }

    std::unique_ptr<sdl::OffscreenCanvas> canvas;
    Scene scene;
    SDL_Renderer* plainRenderer = nullptr;
    sdl::TexturePtr tileTexture;
    std::vector<sdl::TexturePtr> textTextures;
    std::vector<PlainDraw> plain;
};

Fixture* g_fixture = nullptr;

void BM_StageFrame(benchmark::State& state) {
    for (auto _ : state)
        g_fixture->stageFrame();
}
BENCHMARK(BM_StageFrame)->Unit(benchmark::kMicrosecond);

void BM_PlainSdlFrame(benchmark::State& state) {
    for (auto _ : state)
        g_fixture->plainFrame();
}
BENCHMARK(BM_PlainSdlFrame)->Unit(benchmark::kMicrosecond);

// The anchor the game's screens are measured against: plain SDL drawing 150
// upright soft-edged textured quads (64 x 64 pixels, the tiles of a board
// game) and 40 text labels at 640 x 1136.
class Anchor {
public:
    explicit Anchor(const std::string& tile) {
        canvas_ = sdl::OffscreenCanvas::create(kWidth, kHeight, nullptr);
        renderer_ = canvas_->renderer();
        // At its drawn size, so each quad is a plain blended copy.
        sdl::SurfacePtr loaded(IMG_Load(tile.c_str()));
        sdl::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888));
        SDL_SetSurfaceBlendMode(loaded.get(), SDL_BLENDMODE_NONE);
        SDL_BlitScaled(loaded.get(), nullptr, s.get(), nullptr);
        tile_.reset(SDL_CreateTextureFromSurface(renderer_, s.get()));
        SDL_SetTextureBlendMode(tile_.get(), SDL_BLENDMODE_BLEND);
        for (int i = 0; i < kImages; ++i)
            quads_.push_back({static_cast<float>(8 + (i % 10) * 62),
                              static_cast<float>(20 + (i / 10) * 72), 64, 64});
        TTF_Font* font = sdl::fontLibrary().font("Curse Casual JVE", 32);
        for (int i = 0; i < kTexts; ++i) {
            sdl::SurfacePtr t(TTF_RenderUTF8_Blended(font, ("Word " + std::to_string(i)).c_str(),
                                                     {255, 255, 255, 255}));
            labels_.emplace_back(SDL_CreateTextureFromSurface(renderer_, t.get()));
            SDL_SetTextureBlendMode(labels_.back().get(), SDL_BLENDMODE_BLEND);
            SDL_SetTextureColorMod(labels_.back().get(), 26, 26, 26);
            labelBoxes_.push_back({40 + (i % 4) * 140, 60 + (i / 4) * 100, t->w, t->h});
        }
    }
    void frame() {
        SDL_SetRenderDrawColor(renderer_, 240, 240, 240, 255);
        SDL_RenderClear(renderer_);
        for (const auto& q : quads_)
            SDL_RenderCopyF(renderer_, tile_.get(), nullptr, &q);
        for (size_t i = 0; i < labels_.size(); ++i)
            SDL_RenderCopy(renderer_, labels_[i].get(), nullptr, &labelBoxes_[i]);
        SDL_RenderPresent(renderer_);
    }

private:
    std::unique_ptr<sdl::OffscreenCanvas> canvas_;
    SDL_Renderer* renderer_ = nullptr;
    sdl::TexturePtr tile_;
    std::vector<SDL_FRect> quads_;
    std::vector<sdl::TexturePtr> labels_;
    std::vector<SDL_Rect> labelBoxes_;
};

double msOf(const std::function<void()>& fn, int times) {
    const auto t0 = Clock::now();
    for (int i = 0; i < times; ++i)
        fn();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / times;
}

// How to reach one of the game's screens from a freshly started game.
struct GameScreen {
    const char* name;
    std::function<bool(bench::GamePlayer&)> reach;
};

const std::vector<GameScreen>& gameScreens() {
    using P = bench::GamePlayer;
    static const std::vector<GameScreen> screens = {
        {"menu",
         [](P&) {
             P::wait(1500);
             return P::find("play") != nullptr;
         }},
        {"settings", [](P&) { return P::tapOn("settings") && (P::wait(800), true); }},
        {"question", [](P& p) { return p.pressPlay() && (P::wait(1000), true); }},
        {"photo",
         [](P& p) {
             return p.pressPlay() && (P::wait(600), P::tapOn("photo")) && (P::wait(800), true);
         }},
        {"win", [](P& p) { return p.pressPlay() && p.solve() && (P::wait(1000), true); }},
        {"completed",
         [](P& p) {
             p.jumpTo(p.words());
             return p.pressPlay() && p.solve() && P::pressNext() && (P::wait(1500), true);
         }},
    };
    return screens;
}

// Each screen's frame against the anchor, in interleaved rounds; prints the
// ratio of the means and the spread of the per-round ratios. False when a
// screen could not be reached or is over its goal.
bool measureScreens(const std::string& tile) {
    constexpr double kBudgetMs = 1000.0 / 60;
    constexpr int kRounds = 12, kFrames = 5;
    Anchor anchor(tile);
    anchor.frame();
    const char* shots = std::getenv("ORVINDA_BENCH_SHOTS");
    bool ok = true;
    std::printf("\nscreen      frame ms   of 60 fps   anchor ms   ratio (spread)   redrawn in 10 s "
                "  goal\n");
    for (const GameScreen& s : gameScreens()) {
        bench::GamePlayer player(resources(), g_scratch / "game");
        auto canvas = sdl::OffscreenCanvas::create(kWidth, kHeight, nullptr);
        if (!player.started() || !s.reach(player)) {
            std::printf("%-10s  could not be reached\n", s.name);
            ok = false;
            continue;
        }
        canvas->draw(stage()); // pictures decoded and textures made
        canvas->draw(stage());
        if (shots) (void)canvas->savePng(fs::path(shots) / (std::string(s.name) + ".png"));
        double screenMs = 0, anchorMs = 0, lo = 1e9, hi = 0;
        for (int r = 0; r < kRounds; ++r) {
            const double a = msOf([&] { canvas->draw(stage()); }, kFrames);
            const double b = msOf([&] { anchor.frame(); }, kFrames);
            screenMs += a;
            anchorMs += b;
            lo = std::min(lo, a / b);
            hi = std::max(hi, a / b);
        }
        screenMs /= kRounds;
        anchorMs /= kRounds;
        // Frames a window would draw over ten more seconds on this screen.
        RedrawGate gate;
        (void)gate.due(stage());
        int redrawn = 0;
        for (int f = 0; f < 600; ++f) {
            advanceFrame(1000.0 / 60);
            if (gate.due(stage())) ++redrawn;
        }
        const double ratio = screenMs / anchorMs;
        const bool isQuestion = std::string(s.name) == "question";
        const bool within = screenMs <= kBudgetMs && (!isQuestion || ratio <= 3.0);
        ok = ok && within;
        std::printf("%-10s  %8.2f   %8.2f    %8.2f    %5.2f (%.2f-%.2f)   %8d          %s%s\n",
                    s.name, screenMs, screenMs / kBudgetMs, anchorMs, ratio, lo, hi, redrawn,
                    isQuestion ? "<= 3 x anchor, " : "", "<= 1.0 of 60 fps");
    }
    return ok;
}

// Interleaved rounds of both, so drifting machine load hits them alike.
double frameRatio(Fixture& f) {
    double stageMs = 0, plainMs = 0;
    for (int round = 0; round < 20; ++round) {
        auto t0 = Clock::now();
        for (int i = 0; i < 10; ++i)
            f.stageFrame();
        auto t1 = Clock::now();
        for (int i = 0; i < 10; ++i)
            f.plainFrame();
        auto t2 = Clock::now();
        stageMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        plainMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    std::printf("stage frame %.3f ms, plain SDL frame %.3f ms\n", stageMs / 200, plainMs / 200);
    return stageMs / plainMs;
}

// Start to the first drawn frame: SDL, fonts, the background and the game's
// start-up, the way a headless run begins.
double headlessStartMs() {
    const auto t0 = Clock::now();
    Engine engine; // what a starting app builds first
    const Engine::Use inUse(engine);
    setDirectories({resources(), g_scratch / "docs", g_scratch / "tmp"});
    std::string error;
    auto backend = createBackend(engine, {true, "bench"}, &error);
    if (!backend) {
        std::printf("no backend: %s\n", error.c_str());
        return -1;
    }
    useRecordingServices();
    double ms = 0;
    {
        const Game game(engine, LaunchOptions{});
        backend->drawFrame();
        ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (!game.started()) std::printf("start-up failed: %s\n", game.error().c_str());
    }
    shutdownServices();
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string pattern = (fs::temp_directory_path() / "orv-bench-XXXXXX").string();
    g_scratch = ::mkdtemp(pattern.data());

    std::printf("headless start to first frame: %.1f ms (goal < 100 ms)\n", headlessStartMs());

    Engine engine;
    const Engine::Use inUse(engine);
    setDirectories({resources(), g_scratch / "docs", g_scratch / "tmp"});
    DeviceProfile phone;
    (void)deviceProfileByName("iphone5", phone);
    setDeviceProfile(phone);
    std::string error;
    auto backend = createBackend(engine, {true, "bench"}, &error); // the real fonts and pictures
    int code = 0;
    {
        Fixture fixture;
        g_fixture = &fixture;

        const auto before = fixture.canvas->stats().textTexturesMade;
        fixture.stageFrame();
        const auto made = fixture.canvas->stats().textTexturesMade - before;
        std::printf("text textures made by a second frame of the same %d texts: %llu\n", kTexts,
                    static_cast<unsigned long long>(made));

        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();

        const double ratio = frameRatio(fixture);
        std::printf("frame ratio stage/plain SDL: %.2f (goal <= 1.3)\n", ratio);
        if (made != 0) code = 1;
        g_fixture = nullptr;
    }
    if (!measureScreens((g_scratch / "tile.png").string())) code = 1;
    backend.reset();
    fs::remove_all(g_scratch);
    return code;
}
