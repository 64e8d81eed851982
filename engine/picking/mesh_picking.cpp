#include "engine/picking/mesh_picking.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/ui/ui_plugin.hpp"

namespace engine {

namespace {

// The cursor over the camera's window, relative to its viewport, and the viewport's size; none when the camera
// draws into an image or the cursor is elsewhere.
std::optional<std::pair<glm::vec2, glm::vec2>> cursor_for(
    const Camera& camera, const Query<Entity, const Window&, Has<PrimaryWindow>>& windows) {
    const auto* target = std::get_if<WindowTarget>(&camera.target);
    if (!target)
        return std::nullopt;
    const Window* found = nullptr;
    for (auto [entity, window, primary] : windows)
        if (target->window ? *target->window == entity : primary)
            found = &window;
    if (!found || !found->physical_cursor_position)
        return std::nullopt;
    const glm::vec2 cursor = *found->physical_cursor_position;
    if (!camera.viewport)
        return std::pair{cursor, glm::vec2(found->resolution.physical_size())};
    const glm::vec2 min(camera.viewport->physical_position);
    const glm::vec2 size(camera.viewport->physical_size);
    if (cursor.x < min.x || cursor.y < min.y || cursor.x > min.x + size.x || cursor.y > min.y + size.y)
        return std::nullopt;
    return std::pair{cursor - min, size};
}

bool finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

MeshBvhCache::Entry* MeshBvhCache::bounds(AssetId<Mesh> id, const Assets<Mesh>& assets) {
    if (auto it = meshes.find(id); it != meshes.end())
        return &it->second;
    const Mesh* mesh = assets.get(id);
    if (!mesh)
        return nullptr;
    Entry entry;
    entry.min = glm::vec3(std::numeric_limits<float>::infinity());
    entry.max = glm::vec3(-std::numeric_limits<float>::infinity());
    const MeshAttributeData* positions = mesh->attribute(Mesh::ATTRIBUTE_POSITION.id);
    if (positions && positions->attribute.format == VertexFormat::Float32x3) {
        for (std::uint32_t i = 0; i < positions->count; ++i) {
            glm::vec3 p;
            std::memcpy(&p, positions->bytes.data() + std::size_t{i} * sizeof(glm::vec3), sizeof(glm::vec3));
            entry.min = glm::min(entry.min, p);
            entry.max = glm::max(entry.max, p);
        }
    }
    return &meshes.emplace(id, std::move(entry)).first->second;
}

const MeshBvh* MeshBvhCache::bvh(AssetId<Mesh> id, const Assets<Mesh>& assets) {
    Entry* entry = bounds(id, assets);
    if (!entry)
        return nullptr;
    if (!entry->bvh) {
        const Mesh* mesh = assets.get(id);
        if (!mesh)
            return nullptr;
        entry->bvh = std::make_shared<const MeshBvh>(MeshBvh::from_mesh(*mesh));
    }
    return entry->bvh.get();
}

std::optional<PointerRay> camera_pointer_ray(const GlobalTransform& camera, const Projection& projection,
                                             glm::vec2 viewport_size, glm::vec2 cursor) {
    if (!(viewport_size.x > 0.0f && viewport_size.y > 0.0f))
        return std::nullopt;
    Projection p = projection;
    p.update(viewport_size.x, viewport_size.y);
    const glm::mat4 clip_from_view = p.clip_from_view();
    if (!(std::abs(glm::determinant(clip_from_view)) > 0.0f))
        return std::nullopt;
    const glm::mat4 world_from_clip = camera.compute_matrix() * glm::inverse(clip_from_view);
    // Clip space has +Y down, as the cursor does; depth 0 is the near plane and 1 the far one.
    const glm::vec2 ndc = cursor / viewport_size * 2.0f - 1.0f;
    auto unproject = [&](float depth) {
        const glm::vec4 p4 = world_from_clip * glm::vec4(ndc, depth, 1.0f);
        return glm::vec3(p4) / p4.w;
    };
    const glm::vec3 near_point = unproject(0.0f);
    const glm::vec3 far_point = unproject(1.0f);
    const glm::vec3 along = far_point - near_point;
    const float length = glm::length(along);
    if (!finite(near_point) || !finite(far_point) || !(length > 0.0f) || !std::isfinite(length))
        return std::nullopt;
    return PointerRay{Ray3d{near_point, along / length}, length};
}

std::vector<std::pair<Entity, RayMeshHit>> ray_cast_meshes(const PointerRay& ray, const MeshPickingSettings& settings,
                                                           const RenderLayers& camera_layers,
                                                           const MeshPickTargets& targets, const Assets<Mesh>& meshes,
                                                           MeshBvhCache& cache) {
    std::vector<std::pair<Entity, RayMeshHit>> out;
    for (auto [entity, mesh, transform, visibility, layers, marked] : targets) {
        if (settings.require_markers && !marked)
            continue;
        const bool visible = !visibility || visibility->visible;
        if (settings.ray_cast_visibility != RayCastVisibility::Any && !visible)
            continue;
        if (settings.ray_cast_visibility == RayCastVisibility::VisibleInView &&
            !camera_layers.intersects(layers ? *layers : RenderLayers()))
            continue;
        const glm::mat4 world_from_local = transform.compute_matrix();
        if (!(std::abs(glm::determinant(glm::mat3(world_from_local))) > 1e-20f))
            continue;  // flattened to a plane or a point: nothing to hit
        // In the mesh's space the direction keeps the world length per unit of t, so t is the world distance.
        const glm::mat4 local_from_world = glm::inverse(world_from_local);
        const Ray3d local{glm::vec3(local_from_world * glm::vec4(ray.ray.origin, 1.0f)),
                          glm::vec3(local_from_world * glm::vec4(ray.ray.direction, 0.0f))};
        const MeshBvhCache::Entry* bounds = cache.bounds(mesh.handle.id(), meshes);
        if (!bounds || !ray_box(local, bounds->min, bounds->max, ray.max_distance))
            continue;
        const MeshBvh* bvh = cache.bvh(mesh.handle.id(), meshes);
        if (!bvh)
            continue;
        const std::optional<TriangleHit> hit = bvh->ray_cast(local, ray.max_distance);
        if (!hit)
            continue;
        RayMeshHit out_hit;
        out_hit.distance = hit->t;
        out_hit.position = ray.ray.at(hit->t);
        out_hit.triangle_index = hit->triangle;
        const std::array<glm::vec3, 3> corners = bvh->triangle(hit->triangle);
        for (int k = 0; k < 3; ++k)
            out_hit.triangle[k] = glm::vec3(world_from_local * glm::vec4(corners[k], 1.0f));
        const glm::vec3 normal =
            glm::cross(out_hit.triangle[1] - out_hit.triangle[0], out_hit.triangle[2] - out_hit.triangle[0]);
        const float normal_length = glm::length(normal);
        out_hit.normal = normal_length > 0.0f ? normal / normal_length : glm::vec3(0.0f);
        out.emplace_back(entity, out_hit);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a.second.distance < b.second.distance; });
    return out;
}

void drop_stale_mesh_bvhs(MessageReader<AssetEvent<Mesh>> events, ResMut<MeshBvhCache> cache) {
    for (const AssetEvent<Mesh>& event : events.read()) {
        if (event.kind == AssetEventKind::LoadedWithDependencies)
            continue;
        if (cache->meshes.contains(event.id))
            cache.write().meshes.erase(event.id);
    }
}

void mesh_picking_system(Res<MeshPickingSettings> settings,
                         Query<Entity, const Camera&, const GlobalTransform&, Opt<const Projection&>,
                               Opt<const RenderLayers&>, With<Camera3d>>
                             cameras,
                         Query<Entity, const Window&, Has<PrimaryWindow>> windows, MessageReader<PointerHits> ui_hits,
                         Query<const Pickable&> ui_pickables, MeshPickTargets targets, Res<Assets<Mesh>> meshes,
                         ResMut<MeshBvhCache> cache, MessageWriter<MeshPointerHits> hits) {
    // A node that lets the pointer through to what lies below (hovered, not blocking) does not hide the meshes.
    bool over_ui = false;
    for (const PointerHits& h : ui_hits.read()) {
        if (h.pointer != PointerId::mouse())
            continue;
        for (const auto& [node, hit] : h.picks) {
            const auto pickable = ui_pickables.get(node);
            over_ui = over_ui || !pickable || pickable->get().should_block_lower;
        }
    }
    if (over_ui)
        return;
    // The cache is written through the bypass: building hierarchies is not a change anyone waits for.
    MeshBvhCache& bvhs = cache.bypass_change_detection();
    for (auto [entity, camera, transform, projection, layers] : cameras) {
        if (!camera.is_active)
            continue;
        const auto cursor = cursor_for(camera, windows);
        if (!cursor)
            continue;
        const auto ray = camera_pointer_ray(transform, projection ? *projection : Projection::perspective(),
                                            cursor->second, cursor->first);
        if (!ray)
            continue;
        auto found = ray_cast_meshes(*ray, *settings, layers ? *layers : RenderLayers(), targets, *meshes, bvhs);
        if (!found.empty())
            hits.write(MeshPointerHits{PointerId::mouse(), entity, std::move(found)});
    }
}

void MeshPickingPlugin::build(App& app) {
    app.init_resource<MeshPickingSettings>()
        .init_resource<MeshBvhCache>()
        .add_message<MeshPointerHits>()
        .add_message<PointerHits>()
        .add_message<AssetEvent<Mesh>>();
    // The UI's picking goes first, so a pointer over a node picks no mesh; the set is placed here as well, so the
    // order holds whether or not the app has the UI.
    app.configure_sets(PreUpdate, sets(UiSystems::Focus, MeshPickingSystems{}).chain());
    app.add_systems(PreUpdate, systems(drop_stale_mesh_bvhs, mesh_picking_system).chain().in_set(MeshPickingSystems{}));
}

}  // namespace engine
