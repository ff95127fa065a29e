// Counts SDL's drawing calls a frame (texture copies, geometry, fills) for tools/measure_window.sh:
// built as a shared library and preloaded into the game, it prints the means at exit.
//   cc -shared -fPIC -O2 tools/render_calls.c -o render_calls.so -ldl
//   LD_PRELOAD=./render_calls.so build/sourcekeeper --seconds 15
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

#include <SDL.h>

static long copies, geometry, fills, presents;

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

int SDL_RenderCopy(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* s, const SDL_Rect* d) {
    ++copies;
    return NEXT(SDL_RenderCopy)(r, t, s, d);
}
int SDL_RenderCopyF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* s, const SDL_FRect* d) {
    ++copies;
    return NEXT(SDL_RenderCopyF)(r, t, s, d);
}
int SDL_RenderCopyEx(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* s, const SDL_Rect* d, double a,
                     const SDL_Point* c, SDL_RendererFlip f) {
    ++copies;
    return NEXT(SDL_RenderCopyEx)(r, t, s, d, a, c, f);
}
int SDL_RenderGeometry(SDL_Renderer* r, SDL_Texture* t, const SDL_Vertex* v, int nv, const int* i, int ni) {
    ++geometry;
    return NEXT(SDL_RenderGeometry)(r, t, v, nv, i, ni);
}
int SDL_RenderFillRect(SDL_Renderer* r, const SDL_Rect* rect) {
    ++fills;
    return NEXT(SDL_RenderFillRect)(r, rect);
}
int SDL_RenderFillRectF(SDL_Renderer* r, const SDL_FRect* rect) {
    ++fills;
    return NEXT(SDL_RenderFillRectF)(r, rect);
}
int SDL_RenderFillRects(SDL_Renderer* r, const SDL_Rect* rects, int n) {
    fills += n;
    return NEXT(SDL_RenderFillRects)(r, rects, n);
}
int SDL_RenderClear(SDL_Renderer* r) {
    ++fills;
    return NEXT(SDL_RenderClear)(r);
}
void SDL_RenderPresent(SDL_Renderer* r) {
    ++presents;
    NEXT(SDL_RenderPresent)(r);
}

__attribute__((destructor)) static void report(void) {
    if (presents > 0)
        fprintf(stderr, "[render calls] %.1f copies, %.1f geometry, %.1f fills a frame over %ld frames\n",
                (double)copies / presents, (double)geometry / presents, (double)fills / presents, presents);
}
