#pragma once
// The SDL functions the preview window calls, taken from the SDL library
// the first time a window is wanted instead of linked: most tasks show no
// window, and every start of a program linked to SDL pays for the
// libraries SDL brings along. POSIX (dlopen); a Windows port replaces
// SdlLibrary.cpp.

#include "engine/base/Result.h"

#include <SDL.h>

#include <string>

namespace worker {

// clang-format off
#define QVX_SDL_FUNCTIONS(X)                                                                                      \
    X(InitSubSystem) X(QuitSubSystem) X(GetError) X(CreateWindow) X(DestroyWindow) X(CreateRenderer)              \
    X(DestroyRenderer) X(CreateTexture) X(DestroyTexture) X(UpdateYUVTexture) X(RenderClear) X(RenderCopy)        \
    X(RenderPresent) X(PollEvent)
// clang-format on

// sdl.CreateWindow(...) calls SDL_CreateWindow(...).
struct SdlLibrary {
#define QVX_SDL_POINTER(name) decltype(&SDL_##name) name = nullptr;
    QVX_SDL_FUNCTIONS(QVX_SDL_POINTER)
#undef QVX_SDL_POINTER
};

// The library, loaded on the first call, or why it cannot be loaded. Any
// thread may call it.
engine::Result<const SdlLibrary*> sdlLibrary();

}  // namespace worker
