// Ownership of one SDL subsystem. SDL counts initialisations per subsystem; the last owner to let go of the
// last subsystem also releases SDL's remaining global state. Main thread only.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

class SdlSubsystem {
public:
    SdlSubsystem() = default;
    // Initialises the subsystems in `flags` (SDL_INIT_* bits); check `ok()` and `error()`.
    explicit SdlSubsystem(std::uint32_t flags);
    ~SdlSubsystem();
    SdlSubsystem(SdlSubsystem&& other) noexcept;
    SdlSubsystem& operator=(SdlSubsystem&& other) noexcept;
    SdlSubsystem(const SdlSubsystem&) = delete;
    SdlSubsystem& operator=(const SdlSubsystem&) = delete;

    bool ok() const { return flags_ != 0; }
    // SDL's explanation when initialisation failed.
    const std::string& error() const { return error_; }

private:
    void release();

    std::uint32_t flags_ = 0;
    std::string error_;
};

}  // namespace engine
