#include "engine/player/AvLibrary.h"

#include "engine/media/FfmpegPtr.h"
#include "engine/media/MediaLibraries.h"

#include <SDL.h>

#include <atomic>
#include <mutex>

namespace engine {

namespace {

std::atomic<bool> loaded{false};
std::mutex loading;

}  // namespace

bool avLibrariesLoaded()
{
    return loaded.load();
}

Result<void> loadAvLibraries(const std::string& folder)
{
    std::lock_guard lock(loading);
    if (loaded)
        return {};
    const std::string failed = "Cannot load the media libraries from " + folder + ": ";
    if (std::string mismatch = mediaLibraryMismatch(); !mismatch.empty())
        return Failure{failed + mismatch};
    SDL_version sdl;
    SDL_GetVersion(&sdl);
    if (sdl.major != SDL_MAJOR_VERSION)
        return Failure{failed + "SDL " + std::to_string(sdl.major) + " found, version " + std::to_string(SDL_MAJOR_VERSION) +
                       " needed"};
    // Audio may still be unavailable (no sound card): the player then runs
    // its video on its own clock, so a failure here is not the libraries'.
    if (!SDL_WasInit(SDL_INIT_AUDIO))
        SDL_InitSubSystem(SDL_INIT_AUDIO);
    loaded = true;
    return {};
}

}  // namespace engine
