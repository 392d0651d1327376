// Re-encodes a PNG as a JPEG for the asset build: vantor_png_to_jpeg IN.png OUT.jpg
// Transparent parts become black, which is what an additively drawn picture shows anyway.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s IN.png OUT.jpg\n", argv[0]);
        return 2;
    }
    SDL_Surface* source = IMG_Load(argv[1]);
    if (!source) {
        std::fprintf(stderr, "%s: %s\n", argv[1], IMG_GetError());
        return 1;
    }
    SDL_Surface* flat =
        SDL_CreateRGBSurfaceWithFormat(0, source->w, source->h, 24, SDL_PIXELFORMAT_RGB24);
    int result = 1;
    if (flat) {
        SDL_FillRect(flat, nullptr, SDL_MapRGB(flat->format, 0, 0, 0));
        SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(source, nullptr, flat, nullptr);
        result = IMG_SaveJPG(flat, argv[2], 92) == 0 ? 0 : 1;
        if (result != 0) {
            std::fprintf(stderr, "%s: %s\n", argv[2], IMG_GetError());
        }
        SDL_FreeSurface(flat);
    }
    SDL_FreeSurface(source);
    return result;
}
