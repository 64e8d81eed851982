// Screenshots: spawn an entity with Screenshot{target}; once the renderer has read the target back, the event
// ScreenshotCaptured (the pixels as RGBA8) is triggered on that entity, and the entity is despawned.
//
//     engine::Entity shot = commands.spawn(engine::Screenshot::primary_window()).id();
//     engine::observe<engine::ScreenshotCaptured>(world, shot, engine::save_to_disk("shot.png"));
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "engine/ecs/ecs.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/image.hpp"

namespace engine {

struct Screenshot {
    RenderTarget target = WindowTarget{};

    static Screenshot primary_window() { return Screenshot{WindowTarget{}}; }
    static Screenshot window(Entity window) { return Screenshot{WindowTarget{window}}; }
    static Screenshot image(Handle<Image> image) { return Screenshot{ImageTarget{std::move(image)}}; }
};

// The captured pixels: RGBA8, sRGB when the target stores sRGB, linear otherwise.
struct ScreenshotCaptured {
    Image image;
};

// Marks a Screenshot the renderer has taken on; it is not requested again.
struct ScreenshotInFlight {};

enum class PngError { NotRgba8, CannotOpen, EncodeFailed };
std::string_view to_string(PngError error);

// Writes an RGBA8 image as a PNG file (an sRGB one is tagged as sRGB).
tl::expected<void, PngError> write_png(const Image& image, const std::filesystem::path& path);

// An observer for ScreenshotCaptured that writes the image to `path`, logging the outcome.
std::function<void(On<ScreenshotCaptured>)> save_to_disk(std::filesystem::path path);

// Captured (or failed) screenshots, handed from the render world to the main world.
struct ScreenshotDelivery {
    struct Result {
        Entity entity;
        std::optional<Image> image;  // none: the capture failed
        std::string failure;
    };
    std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
    std::shared_ptr<std::vector<Result>> results = std::make_shared<std::vector<Result>>();

    void push(Result result) const;
    std::vector<Result> take() const;
};

// Main world, First: triggers ScreenshotCaptured for every delivered capture and despawns the screenshot entity.
void deliver_screenshots(World& world);

}  // namespace engine
