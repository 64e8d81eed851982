// Mesh picking: the mouse pointer's ray from each 3D camera whose window it is over, tested against the meshes of
// the scene, nearest first. Each mesh asset gets a bounding-volume hierarchy the first time a ray meets its
// bounds, dropped when the asset changes or goes. UI nodes keep precedence: while the pointer is over a UI node that
// the UI's picking hit this frame and that blocks what lies below, no mesh is picked. Runs in PreUpdate, after the
// UI's picking.
//
//     app.insert_resource(engine::MeshPickingSettings{.require_markers = true,
//                                                     .ray_cast_visibility =
//                                                     engine::RayCastVisibility::VisibleInView});
//     commands.spawn(engine::Mesh3d{lion_mesh}, engine::MeshMaterial3d{fur}, engine::MeshPickable{}, transform);
//
//     void select_animal(engine::MessageReader<engine::MeshPointerHits> hits) {
//         for (const engine::MeshPointerHits& h : hits.read())
//             if (!h.hits.empty()) select(h.hits.front().first);  // the nearest
//     }
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/app/app.hpp"
#include "engine/asset/asset_events.hpp"
#include "engine/asset/assets.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/picking/mesh_bvh.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/render_layers.hpp"
#include "engine/transform/global_transform.hpp"
#include "engine/transform/visibility.hpp"
#include "engine/ui/ui_interaction.hpp"
#include "engine/window/window.hpp"

namespace engine {

// Marks an entity whose mesh can be picked when MeshPickingSettings::require_markers is set.
struct MeshPickable {};

// Which meshes rays test.
enum class RayCastVisibility : std::uint8_t {
    Any,            // every mesh, shown or hidden
    Visible,        // meshes whose inherited visibility is visible
    VisibleInView,  // visible meshes on a render layer the camera draws
};

// A resource.
struct MeshPickingSettings {
    // Only entities with MeshPickable are picked.
    bool require_markers = false;
    RayCastVisibility ray_cast_visibility = RayCastVisibility::VisibleInView;
};

// The pointer's ray through a camera: from the near plane towards the far plane (direction of unit length), and
// the distance to the far plane along it.
struct PointerRay {
    Ray3d ray;
    float max_distance = 0.0f;
};

// One mesh the ray met, in world space: where, the triangle's face normal (by its winding, counter-clockwise
// seen from the front), the distance from the ray's origin, the triangle's corners and its number in the mesh.
struct RayMeshHit {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    std::array<glm::vec3, 3> triangle{};
    std::uint32_t triangle_index = 0;
};

// The meshes a pointer hit through one camera this frame, nearest first (one hit per entity). A message, written
// only when something was hit.
struct MeshPointerHits {
    PointerId pointer;
    Entity camera;
    std::vector<std::pair<Entity, RayMeshHit>> hits;
};

// What rays know of the mesh assets they have been tested against: the bounds of each, and the hierarchy of each
// whose bounds a ray has met (meshes the pointer never comes near cost one pass over their positions). A resource.
struct MeshBvhCache {
    struct Entry {
        // The bounds of the positions; min above max when there are none.
        glm::vec3 min{0.0f};
        glm::vec3 max{0.0f};
        std::shared_ptr<const MeshBvh> bvh;
    };
    std::unordered_map<AssetId<Mesh>, Entry> meshes;

    // The entry of `id`, its bounds worked out now when it has none; null while the asset is not in `assets`.
    Entry* bounds(AssetId<Mesh> id, const Assets<Mesh>& assets);
    // The hierarchy of `id`, built now when it has none; null while the asset is not in `assets`.
    const MeshBvh* bvh(AssetId<Mesh> id, const Assets<Mesh>& assets);
};

// The ray through `cursor` (physical pixels from the viewport's top-left corner) of a camera whose viewport is
// `viewport_size` pixels; none when the viewport is empty or the projection cannot be inverted.
std::optional<PointerRay> camera_pointer_ray(const GlobalTransform& camera, const Projection& projection,
                                             glm::vec2 viewport_size, glm::vec2 cursor);

using MeshPickTargets = Query<Entity, const Mesh3d&, const GlobalTransform&, Opt<const InheritedVisibility&>,
                              Opt<const RenderLayers&>, Has<MeshPickable>>;

// Every target mesh the ray meets within its length, nearest first, as the settings choose them; `camera_layers`
// are the layers of the camera the ray comes from.
std::vector<std::pair<Entity, RayMeshHit>> ray_cast_meshes(const PointerRay& ray, const MeshPickingSettings& settings,
                                                           const RenderLayers& camera_layers,
                                                           const MeshPickTargets& targets, const Assets<Mesh>& meshes,
                                                           MeshBvhCache& cache);

// Drops the hierarchies of mesh assets that were added again, modified or removed.
void drop_stale_mesh_bvhs(MessageReader<AssetEvent<Mesh>> events, ResMut<MeshBvhCache> cache);

void mesh_picking_system(Res<MeshPickingSettings> settings,
                         Query<Entity, const Camera&, const GlobalTransform&, Opt<const Projection&>,
                               Opt<const RenderLayers&>, With<Camera3d>>
                             cameras,
                         Query<Entity, const Window&, Has<PrimaryWindow>> windows, MessageReader<PointerHits> ui_hits,
                         Query<const Pickable&> ui_pickables, MeshPickTargets targets, Res<Assets<Mesh>> meshes,
                         ResMut<MeshBvhCache> cache, MessageWriter<MeshPointerHits> hits);

// The set of the mesh-picking systems, in PreUpdate.
struct MeshPickingSystems {};

// Adds MeshPickingSettings (unless the app has them), the cache, the message and the systems. After the renderer
// (and the UI, when the app has it).
class MeshPickingPlugin final : public Plugin {
public:
    void build(App& app) override;
};

}  // namespace engine
