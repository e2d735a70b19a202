// orv_imgconvert IN OUT [QUALITY]
// Reads any picture SDL2_image understands and writes OUT as PNG or JPEG,
// depending on its extension. QUALITY (1..100, default 90) is for JPEG only.
// JPEG has no alpha: transparent pixels are flattened onto white first.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

bool endsWith(const std::string& s, const std::string& tail) {
    if (s.size() < tail.size()) return false;
    for (std::size_t i = 0; i < tail.size(); ++i) {
        char c = s[s.size() - tail.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != tail[i]) return false;
    }
    return true;
}

// A copy of the picture on an opaque white ground, for formats without alpha.
Surface flattenOnWhite(SDL_Surface* src) {
    Surface out(SDL_CreateRGBSurfaceWithFormat(0, src->w, src->h, 24, SDL_PIXELFORMAT_RGB24));
    if (!out) return nullptr;
    SDL_FillRect(out.get(), nullptr, SDL_MapRGB(out->format, 255, 255, 255));
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    if (SDL_BlitSurface(src, nullptr, out.get(), nullptr) != 0) return nullptr;
    return out;
}

int fail(const char* what, const std::string& file) {
    std::fprintf(stderr, "orv_imgconvert: %s %s: %s\n", what, file.c_str(), IMG_GetError());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: orv_imgconvert IN OUT [QUALITY]\n");
        return 2;
    }
    const std::string in = argv[1];
    const std::string out = argv[2];
    int quality = argc == 4 ? std::atoi(argv[3]) : 90;
    if (quality < 1 || quality > 100) quality = 90;

    const bool jpeg = endsWith(out, ".jpg") || endsWith(out, ".jpeg");
    if (!jpeg && !endsWith(out, ".png")) {
        std::fprintf(stderr, "orv_imgconvert: %s: output must end in .png or .jpg\n", out.c_str());
        return 2;
    }

    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    int rc = 0;
    {
        Surface pic(IMG_Load(in.c_str()));
        if (!pic) {
            rc = fail("cannot read", in);
        } else if (jpeg) {
            Surface flat = flattenOnWhite(pic.get());
            if (!flat || IMG_SaveJPG(flat.get(), out.c_str(), quality) != 0)
                rc = fail("cannot write", out);
        } else if (IMG_SavePNG(pic.get(), out.c_str()) != 0) {
            rc = fail("cannot write", out);
        }
    }
    IMG_Quit();
    SDL_Quit();
    return rc;
}
