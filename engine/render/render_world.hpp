// The render world: a sub-application ("render") that receives a copy of what to draw from the main world every
// frame and then draws it. Its schedules:
//   ExtractSchedule  copies cameras, meshes to draw, lights, materials and assets from the main world; its
//                    commands stay pending until the start of Render
//   Render           applies them, prepares GPU data, queues draws, renders (RenderSet, chained), cleans up
//   RenderGraph      run by Render: drives each camera, in order, through its core pipeline
//   Core3d, Core2d   the passes of one 3D or 2D camera (CurrentView names it)
// Rendering runs on the main thread, after the main world's update; running it on a thread of its own, overlapping
// the next main-world update, is a later improvement.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/app/app.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/render/render_device.hpp"

namespace engine {

namespace schedule_tags {
struct ExtractSchedule;
struct Render;
struct RenderGraph;
struct Core3d;
struct Core2d;
}  // namespace schedule_tags

inline const ScheduleLabel ExtractSchedule = make_schedule_label<schedule_tags::ExtractSchedule>("ExtractSchedule");
inline const ScheduleLabel Render = make_schedule_label<schedule_tags::Render>("Render");
inline const ScheduleLabel RenderGraph = make_schedule_label<schedule_tags::RenderGraph>("RenderGraph");
inline const ScheduleLabel Core3d = make_schedule_label<schedule_tags::Core3d>("Core3d");
inline const ScheduleLabel Core2d = make_schedule_label<schedule_tags::Core2d>("Core2d");

// The label of the render sub-application.
inline const SubAppLabel kRenderApp = "render";

// The steps of the Render schedule, in order.
enum class RenderSet { ExtractCommands, PrepareAssets, Prepare, Queue, Render, Cleanup };

// The main world, reachable from the render world while ExtractSchedule runs (and only then).
struct MainWorld {
    World* world = nullptr;
};

// The device, kept in the render world once it was created.
struct RenderContext {
    std::shared_ptr<RenderDevice> device;
};

// What the main world can see of the renderer: the chosen device and the validation messages so far.
struct RenderDiagnostics {
    AdapterInfo adapter;
    std::shared_ptr<ValidationCounters> validation = std::make_shared<ValidationCounters>();

    std::uint32_t validation_errors() const { return validation->errors.load(); }
    std::uint32_t validation_warnings() const { return validation->warnings.load(); }
};

// Marks render-world entities made by extraction; they are despawned at the end of every frame.
struct TemporaryRenderEntity {};

// A query over the main world, for ExtractSchedule systems:
//   void extract_lights(Extract<Query<const PointLight&, const GlobalTransform&>> lights, Commands commands);
// Every value counts as changed (Added and Changed filters see everything).
template <class Q>
class Extract;

template <class... Terms>
class Extract<Query<Terms...>> : public Query<Terms...> {
public:
    using Query<Terms...>::Query;
};

template <class... Terms>
struct SystemParam<Extract<Query<Terms...>>> {
    struct State {
        std::optional<QueryState<Terms...>> query;
        World* main = nullptr;
    };
    static State init(World&, SystemMeta&) { return {}; }
    static bool validate(State&, World& w, SystemMeta& meta) {
        if (w.get_resource<MainWorld>())
            return true;
        warn_system_skipped(meta, "the main world is only reachable during extraction");
        return false;
    }
    static Extract<Query<Terms...>> get(State& s, World& w, SystemMeta&, Tick) {
        World& main = *w.resource<MainWorld>().world;
        if (!s.query || s.main != &main) {
            s.query.emplace(main);
            s.main = &main;
        }
        return Extract<Query<Terms...>>(main, *s.query, 0, main.change_tick());
    }
};

}  // namespace engine
