/*
 * Resolves every SDL function listed in QVX_SDL_FUNCTIONS with dlsym on first use; sdlLibrary
 * keeps load's result in a function-local static, so each later call returns the same table or the
 * same error without retrying.
 */
#include "worker/SdlLibrary.h"

#include <dlfcn.h>

namespace worker {

namespace {

struct Loaded {
    SdlLibrary functions;
    std::string error;  // empty when every function was found
};

Loaded load()
{
    Loaded loaded;
    void* library = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        loaded.error = ::dlerror();
        return loaded;
    }
    // Kept loaded until the process ends.
#define QVX_SDL_RESOLVE(name)                                                                                               \
    loaded.functions.name = reinterpret_cast<decltype(&SDL_##name)>(::dlsym(library, "SDL_" #name));                        \
    if (!loaded.functions.name && loaded.error.empty())                                                                     \
        loaded.error = "the SDL library has no SDL_" #name;
    // The error records only the first missing symbol, yet lookup continues for the rest.
    QVX_SDL_FUNCTIONS(QVX_SDL_RESOLVE)
#undef QVX_SDL_RESOLVE
    return loaded;
}

}  // namespace

engine::Result<const SdlLibrary*> sdlLibrary()
{
    static const Loaded loaded = load();
    if (!loaded.error.empty())
        return engine::Failure{loaded.error};
    return &loaded.functions;
}

}  // namespace worker
