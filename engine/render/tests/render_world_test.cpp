// The render sub-application and the device: schedules, extraction timing, validation reporting and the shaders.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/extract.hpp"
#include "engine/render/gpu_resources.hpp"
#include "engine/render/render_device.hpp"
#include "engine/render/shader_library.hpp"
#include "engine/render/tests/render_test_app.hpp"
#include "testing/logging/log_capture.hpp"

namespace {

using render_test::RenderTestApp;

TEST(RenderWorld, HasItsSchedulesAndKeepsExtractionCommandsPendingUntilRender) {
    RenderTestApp app;
    engine::SubApp& render = app.app().sub_app(engine::kRenderApp);
    auto& schedules = render.world().resource<engine::Schedules>();
    for (const engine::ScheduleLabel& label :
         {engine::ExtractSchedule, engine::Render, engine::RenderGraph, engine::Core3d, engine::Core2d}) {
        SCOPED_TRACE(label.name);
        ASSERT_TRUE(schedules.contains(label));
        EXPECT_EQ(schedules.get(label)->apply_final_deferred(), label != engine::ExtractSchedule);
    }

    app.spawn_camera_3d(app.add_target(4, 4), {0, 0, 5});
    app.update();
    engine::WorldQuery<const engine::ExtractedCamera&> extracted(render.world());
    EXPECT_TRUE(extracted.get().is_empty()) << "extracted entities live for one frame";

    render.extract(app.world());
    EXPECT_TRUE(extracted.get().is_empty()) << "extraction's spawns wait for Render";
    engine::apply_extract_commands(render.world());
    EXPECT_EQ(extracted.get().count(), 1u);
    engine::despawn_temporary_render_entities(render.world());
    EXPECT_TRUE(extracted.get().is_empty());
}

TEST(RenderWorld, MainWorldProjectionsFollowTheirTargetsSize) {
    RenderTestApp app;
    const engine::Entity wide = app.spawn_camera_3d(app.add_target(32, 16), {0, 0, 5});
    const engine::Entity part = app.spawn_camera_3d(app.add_target(32, 16), {0, 0, 5});
    app.world().get_mut_untracked<engine::Camera>(part)->viewport = engine::Viewport{{0, 0}, {10, 20}};
    app.world().insert(wide, engine::Projection::perspective());
    app.world().insert(part, engine::Projection::perspective());
    app.update();
    auto aspect = [&](engine::Entity e) {
        return std::get<engine::PerspectiveProjection>(app.world().get<engine::Projection>(e)->value).aspect_ratio;
    };
    EXPECT_FLOAT_EQ(aspect(wide), 2.0f);
    EXPECT_FLOAT_EQ(aspect(part), 0.5f);
}

TEST(RenderDevice, CountsAndLogsValidationErrors) {
    engine::DeviceRequest request;
    request.validation = engine::ValidationMode::Enabled;
    kelvane_testing::logging::LogCapture log(engine::log::Level::Warn);
    auto device = engine::RenderDevice::create(request);
    ASSERT_TRUE(device) << engine::to_string(device.error());
    if (!(*device)->info().validation_enabled)
        GTEST_SKIP() << "the validation layer is not installed";

    // A buffer without any usage is invalid.
    auto info = engine::vk_info<VkBufferCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO);
    info.size = 16;
    VkBuffer buffer = VK_NULL_HANDLE;
    vkCreateBuffer((*device)->device(), &info, nullptr, &buffer);
    if (buffer)
        vkDestroyBuffer((*device)->device(), buffer, nullptr);

    EXPECT_GE((*device)->validation()->errors.load(), 1u);
    const auto errors = log.events();
    const bool logged = std::any_of(errors.begin(), errors.end(), [](const engine::log::Event& e) {
        return e.level == engine::log::Level::Error && e.target == "engine::render" &&
               e.message == "vulkan validation error" && e.field("message_id");
    });
    EXPECT_TRUE(logged);
}

// Validation includes the synchronisation checks: two fills of one buffer without a barrier between them are a
// write-after-write hazard.
TEST(RenderDevice, ValidationReportsSynchronisationHazards) {
    engine::DeviceRequest request;
    request.validation = engine::ValidationMode::Enabled;
    kelvane_testing::logging::LogCapture log(engine::log::Level::Warn);
    auto device = engine::RenderDevice::create(request);
    ASSERT_TRUE(device) << engine::to_string(device.error());
    if (!(*device)->info().validation_enabled)
        GTEST_SKIP() << "the validation layer is not installed";
    auto buffer = engine::GpuBuffer::create(*device, 256, VK_BUFFER_USAGE_TRANSFER_DST_BIT,
                                            engine::GpuBuffer::Memory::DeviceLocal);
    ASSERT_TRUE(buffer);
    (*device)->submit_and_wait([&](VkCommandBuffer cmd) {
        vkCmdFillBuffer(cmd, buffer->handle(), 0, 256, 1);
        vkCmdFillBuffer(cmd, buffer->handle(), 0, 256, 2);
    });
    const auto events = log.events();
    const bool hazard = std::any_of(events.begin(), events.end(), [](const engine::log::Event& e) {
        const auto* id = e.field("message_id");
        return id && id->find("SYNC-HAZARD-WRITE-AFTER-WRITE") != std::string::npos;
    });
    EXPECT_TRUE(hazard);
}

TEST(RenderDevice, ValidationFollowsItsSettingAndTheEnvironment) {
    EXPECT_TRUE(engine::validation_requested(engine::ValidationMode::Enabled));
    EXPECT_FALSE(engine::validation_requested(engine::ValidationMode::Disabled));
    const char* env = std::getenv("KELVANE_VULKAN_VALIDATION");
    const bool from_env = env && std::string(env) == "1";
    EXPECT_EQ(engine::validation_requested(engine::ValidationMode::FromEnvironment), from_env);
}

TEST(Shaders, EveryModuleIsEmbeddedAndPassesSpirvVal) {
    const std::filesystem::path folder = KELVANE_RENDER_SPIRV_DIR;
    std::vector<std::string> modules;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".spv")
            modules.push_back(entry.path().stem().string());
    ASSERT_THAT(modules, ::testing::IsSupersetOf({"standard.vert", "standard.frag"}));
    EXPECT_THAT(engine::embedded_spirv_names(), ::testing::UnorderedElementsAreArray(modules));

    for (const std::string& name : modules) {
        SCOPED_TRACE(name);
        const auto words = engine::embedded_spirv(name);
        ASSERT_FALSE(words.empty());
        EXPECT_EQ(words[0], 0x07230203u) << "SPIR-V magic number";
        const std::string command = std::string(KELVANE_SPIRV_VAL) + " --target-env vulkan1.3 \"" +
                                    (folder / (name + ".spv")).string() + "\" 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[256];
        while (std::fgets(buffer, sizeof(buffer), pipe))
            output += buffer;
        EXPECT_EQ(pclose(pipe), 0) << output;
    }
    EXPECT_TRUE(engine::embedded_spirv("missing.frag").empty());
}

}  // namespace
