#include "engine/player/AvLibrary.h"

#include "engine/FfmpegPtr.h"
#include "engine/MediaLibraries.h"

#include <SDL.h>

#include <atomic>
#include <mutex>

namespace engine {

namespace {

std::atomic<bool> loaded{false};
std::mutex loading;

}  // namespace

bool avLibrariesLoaded() { return loaded.load(); }

bool loadAvLibraries(const std::string& folder, std::string& error)
{
    std::lock_guard lock(loading);
    if (loaded)
        return true;
    if (std::string mismatch = mediaLibraryMismatch(); !mismatch.empty()) {
        error = "Cannot load the media libraries from " + folder + ": " + mismatch;
        return false;
    }
    SDL_version sdl;
    SDL_GetVersion(&sdl);
    if (sdl.major != SDL_MAJOR_VERSION) {
        error = "Cannot load the media libraries from " + folder + ": SDL "
                + std::to_string(sdl.major) + " found, version " + std::to_string(SDL_MAJOR_VERSION)
                + " needed";
        return false;
    }
    // Audio may still be unavailable (no sound card): the player then runs
    // its video on its own clock, so a failure here is not the libraries'.
    if (!SDL_WasInit(SDL_INIT_AUDIO))
        SDL_InitSubSystem(SDL_INIT_AUDIO);
    loaded = true;
    return true;
}

}  // namespace engine
