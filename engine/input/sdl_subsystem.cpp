#include "engine/input/sdl_subsystem.hpp"

#include <utility>

#include <SDL.h>

namespace engine {

SdlSubsystem::SdlSubsystem(std::uint32_t flags) {
    // The program keeps the default handling of interrupt and terminate signals, as a windowless run does, and
    // decides itself what closing the last window means.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(flags) == 0)
        flags_ = flags;
    else
        error_ = SDL_GetError();
}

SdlSubsystem::~SdlSubsystem() {
    release();
}

SdlSubsystem::SdlSubsystem(SdlSubsystem&& other) noexcept
    : flags_(std::exchange(other.flags_, 0)), error_(std::move(other.error_)) {}

SdlSubsystem& SdlSubsystem::operator=(SdlSubsystem&& other) noexcept {
    if (this != &other) {
        release();
        flags_ = std::exchange(other.flags_, 0);
        error_ = std::move(other.error_);
    }
    return *this;
}

void SdlSubsystem::release() {
    if (flags_ == 0)
        return;
    SDL_QuitSubSystem(flags_);
    flags_ = 0;
    if (SDL_WasInit(0) == 0)
        SDL_Quit();
}

}  // namespace engine
