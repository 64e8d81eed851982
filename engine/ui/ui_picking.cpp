#include "engine/ui/ui_picking.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

std::optional<glm::vec2> node_contains_point(const ComputedNode& node, const UiGlobalTransform& transform,
                                             glm::vec2 point) {
    auto local = transform.inverse_transform_point(point);
    if (!local)
        return std::nullopt;
    const glm::vec2 half = node.size * 0.5f;
    if (std::abs(local->x) - half.x > 0.0f || std::abs(local->y) - half.y > 0.0f)
        return std::nullopt;
    return local;
}

namespace {

// The cursor over the camera's target, relative to its viewport; none when it is elsewhere.
std::optional<glm::vec2> cursor_for(const Camera& camera,
                                    const Query<Entity, const Window&, Has<PrimaryWindow>>& windows) {
    const auto* target = std::get_if<WindowTarget>(&camera.target);
    if (!target)
        return std::nullopt;
    std::optional<glm::vec2> cursor;
    for (auto [entity, window, primary] : windows) {
        if (target->window ? *target->window == entity : primary)
            cursor = window.physical_cursor_position;
    }
    if (!cursor)
        return std::nullopt;
    if (camera.viewport) {
        const glm::vec2 min(camera.viewport->physical_position);
        const glm::vec2 max = min + glm::vec2(camera.viewport->physical_size);
        if (cursor->x < min.x || cursor->y < min.y || cursor->x > max.x || cursor->y > max.y)
            return std::nullopt;
        return *cursor - min;
    }
    return cursor;
}

}  // namespace

void ui_picking_system(Query<Entity, const Camera&> cameras, Query<Entity, const Window&, Has<PrimaryWindow>> windows,
                       OptRes<ButtonInput<MouseButton>> mouse, Res<UiStack> stack, UiPickNodes nodes,
                       UiClipCheckNodes clip_nodes, Query<Entity, Mut<Interaction>> interactions,
                       MessageWriter<PointerHits> hits, Local<UiPickingScratch> scratch) {
    UiPickingScratch& s = *scratch;
    s.hovered.clear();
    s.cameras.clear();
    for (auto [entity, camera] : cameras)
        if (camera.is_active)
            s.cameras.emplace_back(camera.order, entity);
    // Higher cameras draw later, so they are above: they are asked first.
    std::stable_sort(s.cameras.begin(), s.cameras.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });

    bool blocked = false;
    for (const auto& [order, camera_entity] : s.cameras) {
        if (blocked)
            break;
        auto camera = cameras.get(camera_entity);
        if (!camera)
            continue;
        const std::optional<glm::vec2> cursor = cursor_for(std::get<1>(*camera), windows);
        if (!cursor)
            continue;

        PointerHits message{PointerId::mouse(), {}, static_cast<float>(order) + 0.5f};
        float depth = 0.0f;
        for (auto p = stack->partitions.rbegin(); p != stack->partitions.rend() && !blocked; ++p) {
            for (std::uint32_t i = p->end; i > p->begin && !blocked; --i) {
                const Entity entity = stack->nodes[i - 1];
                auto item = nodes.get(entity);
                if (!item)
                    continue;
                const auto& [computed, transform, target, visibility, pickable] = *item;
                if (target.camera != camera_entity)
                    continue;
                if (visibility && !visibility->visible)
                    continue;
                if (computed.size.x <= 0.0f && computed.size.y <= 0.0f)
                    continue;
                const Pickable pick = pickable ? *pickable : Pickable{};
                if (!pick.should_block_lower && !pick.is_hoverable)
                    continue;
                auto local = node_contains_point(computed, transform, *cursor);
                if (!local || !clip_check_recursive(clip_nodes, entity, *cursor))
                    continue;

                const glm::vec2 normalised =
                    computed.size.x > 0.0f && computed.size.y > 0.0f ? *local / computed.size : glm::vec2(0.0f);
                message.picks.emplace_back(entity,
                                           HitData{camera_entity, depth, glm::vec3(normalised, 0.0f), std::nullopt});
                depth += 0.00001f;
                if (pick.is_hoverable)
                    s.hovered.push_back(entity);
                if (pick.should_block_lower)
                    blocked = true;
            }
        }
        if (!message.picks.empty())
            hits.write(std::move(message));
    }

    const bool held = mouse && mouse->pressed(MouseButton::left());
    const bool just_pressed = mouse && mouse->just_pressed(MouseButton::left());
    for (auto [entity, interaction] : interactions) {
        const bool hovered = std::find(s.hovered.begin(), s.hovered.end(), entity) != s.hovered.end();
        Interaction next = hovered ? Interaction::Hovered : Interaction::None;
        if ((hovered && just_pressed) || (*interaction == Interaction::Pressed && held))
            next = Interaction::Pressed;
        interaction.set_if_neq(next);
    }
}

void clear_stale_input_focus(ResMut<InputFocus> focus, Query<Entity> entities) {
    if (focus->entity && !entities.contains(*focus->entity))
        focus.write().clear();
}

}  // namespace engine
