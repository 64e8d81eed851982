#include "engine/physics/physics_systems.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/log/log.hpp"
#include "engine/physics/physics_world_state.hpp"
#include "engine/transform/global_transform.hpp"

namespace engine {

namespace {

using detail::BodyDescription;
using detail::BodyRecord;
using detail::ColliderPart;
using detail::PhysicsObject;
using detail::PhysicsWorldState;
using detail::to_bt;
using detail::to_glm;

// Deeper hierarchies than this are taken to be cycles.
constexpr int kMaxDepth = 256;
// Colliders count as touching while their closest points are at most this far apart (metres), so that a body
// resting on another does not flicker in and out of contact.
constexpr float kTouchingDistance = 1e-3f;

struct Pose {
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
};

Pose decompose(const GlobalTransform& global) {
    const auto [scale, rotation, translation] = global.to_scale_rotation_translation();
    return Pose{translation, rotation, scale};
}

// An entity's placement in the world, composed from the Transforms of its ancestry (the propagated
// GlobalTransform may be a frame old, or missing for entities spawned since).
GlobalTransform world_transform(const PhysicsNodes& nodes, Entity entity);

// The world pose of an entity; a root's is its Transform as it stands.
Pose world_pose(const PhysicsNodes& nodes, Entity entity) {
    if (const auto node = nodes.get(entity); node && !std::get<1>(*node)) {
        const Transform* transform = std::get<0>(*node);
        return transform ? Pose{transform->translation, transform->rotation, transform->scale} : Pose{};
    }
    return decompose(world_transform(nodes, entity));
}

GlobalTransform world_transform(const PhysicsNodes& nodes, Entity entity) {
    GlobalTransform world;
    Entity current = entity;
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        const auto node = nodes.get(current);
        if (!node)
            break;
        const auto& [transform, child_of, children, has_body, collider, layers, sensor, events] = *node;
        if (transform)
            world = GlobalTransform::from(*transform).mul(world);
        if (!child_of)
            break;
        current = child_of->parent;
    }
    return world;
}

// Adds the colliders of `entity` and of the entities below it that belong to the same body.
void gather_colliders(const PhysicsNodes& nodes, Entity entity, glm::vec3 world_scale, const GlobalTransform& relative,
                      bool is_root, BodyDescription& out, int depth) {
    const auto node = nodes.get(entity);
    if (!node)
        return;
    const auto& [transform, child_of, children, has_body, collider, layers, sensor, events] = *node;
    if (!is_root && has_body)
        return;
    if (collider) {
        // The body's own collider sits at its origin; the relative transform there is only the world scale.
        const Pose pose =
            is_root ? Pose{glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), world_scale} : decompose(relative);
        ColliderPart part{entity,        *collider,  pose.translation,
                          pose.rotation, pose.scale, layers ? *layers : CollisionLayers{},
                          events};
        (sensor ? out.sensors : out.solid).push_back(std::move(part));
    }
    if (!children || depth >= kMaxDepth)
        return;
    for (Entity child : *children) {
        const auto child_node = nodes.get(child);
        if (!child_node)
            continue;
        const Transform* child_transform = std::get<0>(*child_node);
        const GlobalTransform child_relative = child_transform ? relative.mul_transform(*child_transform) : relative;
        gather_colliders(nodes, child, world_scale, child_relative, false, out, depth + 1);
    }
}

// Whether a collider belongs to a body above it.
bool under_body(const PhysicsNodes& nodes, Entity entity) {
    Entity current = entity;
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        const auto node = nodes.get(current);
        if (!node)
            return false;
        const auto& [transform, child_of, children, has_body, collider, layers, sensor, events] = *node;
        if (depth > 0 && has_body)
            return true;
        if (!child_of)
            return false;
        current = child_of->parent;
    }
    return false;
}

void place_sensors(PhysicsWorldState& state, BodyRecord& record) {
    const btTransform body = record.main.origin_pose();
    for (auto& sensor : record.sensors) {
        const btTransform pose = body * sensor->relative;
        sensor->rigid->setWorldTransform(pose);
        if (record.description.kind == RigidBody::Static)
            sensor->rigid->setInterpolationWorldTransform(pose);
        state.world.updateSingleAabb(sensor->rigid.get());
    }
}

// The values the ECS gives a body (or lone collider) in this step.
struct BodyInput {
    Entity entity;
    bool is_body = false;
    BodyDescription& description;  // scratch reused from body to body, so a step allocates nothing per body
    Pose world;
    const Transform* local = nullptr;
    const LinearVelocity* linear = nullptr;
    const AngularVelocity* angular = nullptr;
    const Sleeping* sleeping = nullptr;

    BodyInput(Entity e, bool body, BodyDescription& d) : entity(e), is_body(body), description(d) {}
};

bool finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool finite(glm::quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
// Bullet divides a quaternion by its squared length: a zero one gives a basis that is not a number.
bool usable(glm::quat q) {
    return finite(q) && glm::dot(q, q) > 1e-12f;
}

// Whether Bullet can take what the ECS says: a NaN or infinity (or a zero rotation, which Bullet turns into NaNs)
// would spread through the whole simulation.
bool finite_input(const BodyInput& input) {
    const auto finite_part = [](const ColliderPart& p) {
        return finite(p.translation) && usable(p.rotation) && finite(p.scale);
    };
    return finite(input.world.translation) && usable(input.world.rotation) &&
           std::all_of(input.description.solid.begin(), input.description.solid.end(), finite_part) &&
           std::all_of(input.description.sensors.begin(), input.description.sensors.end(), finite_part) &&
           (!input.linear || finite(input.linear->value)) && (!input.angular || finite(input.angular->value));
}

// Keeps a body whose pose, collider placement or velocity is not finite as it was, saying so once until it is
// finite again. Returns whether the body may be synchronised.
bool accept_input(PhysicsWorldState& state, const BodyInput& input) {
    if (finite_input(input))
        return true;
    if (state.refused.first(input.entity))
        log::warn(
            "engine::physics",
            "body pose, collider placement or velocity is not finite, or a rotation is zero; the body keeps its last "
            "state",
            {{"entity", input.entity.to_bits()}});
    if (const auto it = state.records.find(input.entity); it != state.records.end())
        it->second->seen = true;
    return false;
}

void rebuild(PhysicsWorldState& state, BodyRecord& record, const BodyDescription& description) {
    // A rebuilt body keeps where it is and how it moves.
    btVector3 linear(0.0f, 0.0f, 0.0f), angular(0.0f, 0.0f, 0.0f);
    if (record.main.rigid) {
        linear = record.main.rigid->getLinearVelocity();
        angular = record.main.rigid->getAngularVelocity();
        const btTransform current = record.main.origin_pose();
        record.pushed_translation = to_glm(current.getOrigin());
        record.pushed_rotation = to_glm(current.getRotation());
        state.remove_objects(record);
        state.unindex_colliders(record);
    }
    record.description = description;
    state.add_objects(record);
    state.index_colliders(record);
    if (record.description.kind == RigidBody::Dynamic) {
        record.main.rigid->setLinearVelocity(linear);
        record.main.rigid->setAngularVelocity(angular);
    }
}

void sync_body(PhysicsWorldState& state, const BodyInput& input) {
    auto& slot = state.records[input.entity];
    if (slot && slot->is_body != input.is_body) {
        // A collider that gained or lost its RigidBody starts over as the other kind of record.
        state.remove_objects(*slot);
        state.unindex_colliders(*slot);
        slot.reset();
    }
    const bool fresh = !slot;
    if (fresh) {
        slot = std::make_unique<BodyRecord>();
        slot->entity = input.entity;
        slot->is_body = input.is_body;
        slot->pushed_translation = input.world.translation;
        slot->pushed_rotation = input.world.rotation;
    }
    BodyRecord& record = *slot;
    record.seen = true;
    if (fresh || record.description != input.description)
        rebuild(state, record, input.description);
    btRigidBody& rigid = *record.main.rigid;
    const bool dynamic = record.description.kind == RigidBody::Dynamic;

    // Dynamic bodies move by themselves: only a Transform the game changed since the write-back places them.
    // The others follow the ECS whenever their world pose changes.
    bool place = false;
    if (dynamic) {
        if (input.local) {
            place = fresh || input.local->translation != record.written_translation ||
                    input.local->rotation != record.written_rotation;
            record.written_translation = input.local->translation;
            record.written_rotation = input.local->rotation;
        }
    } else {
        place = input.world.translation != record.pushed_translation || input.world.rotation != record.pushed_rotation;
    }
    if (place) {
        record.main.set_origin_pose(to_bt(input.world.translation, input.world.rotation),
                                    record.description.kind != RigidBody::Kinematic);
        record.pushed_translation = input.world.translation;
        record.pushed_rotation = input.world.rotation;
        if (dynamic)
            rigid.activate(true);
        else
            state.waking.insert(&rigid);
        state.world.updateSingleAabb(&rigid);
    }
    place_sensors(state, record);
    if (!dynamic)
        return;

    if (input.linear && (fresh || input.linear->value != record.written_linear)) {
        rigid.setLinearVelocity(to_bt(input.linear->value));
        rigid.activate(true);
        record.written_linear = input.linear->value;
    }
    if (input.angular && (fresh || input.angular->value != record.written_angular)) {
        rigid.setAngularVelocity(to_bt(input.angular->value));
        rigid.activate(true);
        record.written_angular = input.angular->value;
    }
    if (input.sleeping && input.sleeping->sleeping != record.written_sleeping) {
        if (input.sleeping->sleeping)
            rigid.setActivationState(ISLAND_SLEEPING);
        else
            rigid.activate(true);
        record.written_sleeping = input.sleeping->sleeping;
    }
}

float body_mass(PhysicsWorldState& state, Entity entity, const Mass* mass) {
    if (!mass)
        return 1.0f;
    if (std::isfinite(mass->kilograms) && mass->kilograms > 0.0f)
        return mass->kilograms;
    if (state.massless.first(entity))
        log::warn("engine::physics", "body mass is not a positive number; using 1 kg",
                  {{"entity", entity.to_bits()}, {"mass_kg", static_cast<double>(mass->kilograms)}});
    return 1.0f;
}

using PairKey = std::pair<Entity, Entity>;

// One Bullet manifold's points for one collider pair, before pairs are merged.
struct ManifoldPiece {
    PairKey key;
    const PhysicsObject* first = nullptr;
    const PhysicsObject* second = nullptr;
    float closest = 0.0f;
    ContactManifold manifold;
};

// The touching pairs of the last step, from Bullet's contact manifolds, ordered by pair.
std::vector<ContactPair> touching_pairs(PhysicsWorldState& state) {
    std::vector<ManifoldPiece> pieces;
    btDispatcher& dispatcher = *state.world.getDispatcher();
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
        const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(m);
        const auto* a = static_cast<const PhysicsObject*>(manifold.getBody0()->getUserPointer());
        const auto* b = static_cast<const PhysicsObject*>(manifold.getBody1()->getUserPointer());
        // Points of one Bullet manifold may belong to different collider pairs of two compound bodies.
        const std::size_t first_piece = pieces.size();
        for (int j = 0; j < manifold.getNumContacts(); ++j) {
            const btManifoldPoint& point = manifold.getContactPoint(j);
            const ColliderPart* pa = a->part_at(point.m_partId0, point.m_index0, point.getPositionWorldOnA());
            const ColliderPart* pb = b->part_at(point.m_partId1, point.m_index1, point.getPositionWorldOnB());
            if (!pa || !pb || pa->collider == pb->collider)
                continue;
            const bool a_first = pa->collider < pb->collider;
            const PairKey key = a_first ? PairKey{pa->collider, pb->collider} : PairKey{pb->collider, pa->collider};
            auto piece = std::find_if(pieces.begin() + static_cast<std::ptrdiff_t>(first_piece), pieces.end(),
                                      [&](const ManifoldPiece& p) { return p.key == key; });
            if (piece == pieces.end()) {
                pieces.push_back(ManifoldPiece{key, a_first ? a : b, a_first ? b : a, point.getDistance(), {}});
                piece = pieces.end() - 1;
                // Bullet's normal points from the second object towards the first.
                piece->manifold.normal = to_glm(a_first ? -point.m_normalWorldOnB : point.m_normalWorldOnB);
            }
            piece->closest = std::min(piece->closest, point.getDistance());
            piece->manifold.points.push_back(ContactPoint{
                to_glm(a_first ? point.getPositionWorldOnA() : point.getPositionWorldOnB()), -point.getDistance()});
        }
    }
    // Stable, so a pair's manifolds keep Bullet's order.
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const ManifoldPiece& x, const ManifoldPiece& y) { return x.key < y.key; });

    std::vector<ContactPair> pairs;
    for (std::size_t i = 0; i < pieces.size();) {
        std::size_t j = i;
        float closest = pieces[i].closest;
        while (j < pieces.size() && pieces[j].key == pieces[i].key)
            closest = std::min(closest, pieces[j++].closest);
        if (closest <= kTouchingDistance) {
            ContactPair& pair = pairs.emplace_back();
            pair.collider1 = pieces[i].key.first;
            pair.collider2 = pieces[i].key.second;
            pair.body1 = pieces[i].first->body;
            pair.body2 = pieces[i].second->body;
            pair.sensor = pieces[i].first->sensor || pieces[i].second->sensor;
            for (std::size_t k = i; k < j; ++k)
                pair.manifolds.push_back(std::move(pieces[k].manifold));
        }
        i = j;
    }
    return pairs;
}

bool reports_events(const PhysicsWorldState& state, Entity collider) {
    const auto it = state.colliders.find(collider);
    return it != state.colliders.end() && it->second.first->parts[it->second.second].events;
}

}  // namespace

void prepare_physics_world(ResMut<PhysicsWorld> physics, PhysicsBodies bodies, PhysicsNodes nodes,
                           Query<Entity, With<Collider>, Without<RigidBody>> lone_colliders) {
    PhysicsWorldState& state = physics.write().state();
    for (auto& [entity, record] : state.records)
        record->seen = false;

    BodyDescription& scratch = state.scratch;
    const auto reset = [&scratch](RigidBody kind, float mass, std::optional<Ccd> ccd) {
        scratch.kind = kind;
        scratch.mass = mass;
        scratch.ccd = ccd;
        scratch.solid.clear();
        scratch.sensors.clear();
    };
    for (auto [entity, kind, local, ccd, mass, linear, angular, sleeping] : bodies) {
        reset(kind, kind == RigidBody::Dynamic ? body_mass(state, entity, mass) : 0.0f,
              ccd ? std::optional(*ccd) : std::nullopt);
        BodyInput input{entity, true, scratch};
        input.world = world_pose(nodes, entity);
        gather_colliders(nodes, entity, input.world.scale,
                         GlobalTransform::from(Transform::from_scale(input.world.scale)), true, input.description, 0);
        input.local = local;
        input.linear = linear;
        input.angular = angular;
        input.sleeping = sleeping;
        if (accept_input(state, input))
            sync_body(state, input);
    }
    for (Entity entity : lone_colliders) {
        if (under_body(nodes, entity))
            continue;
        reset(RigidBody::Static, 0.0f, std::nullopt);
        BodyInput input{entity, false, scratch};
        input.world = world_pose(nodes, entity);
        gather_colliders(nodes, entity, input.world.scale,
                         GlobalTransform::from(Transform::from_scale(input.world.scale)), true, input.description,
                         kMaxDepth);
        if (accept_input(state, input))
            sync_body(state, input);
    }

    // What rested on the objects that moved or went is woken in one pass over the contacts, however many there are.
    for (const auto& [entity, record] : state.records)
        if (!record->seen && record->main.rigid)
            state.waking.insert(record->main.rigid.get());
    if (!state.waking.empty())
        state.wake_touching(state.waking);
    state.waking.clear();
    state.refused.end_prepare();
    state.massless.end_prepare();
    for (auto it = state.records.begin(); it != state.records.end();) {
        if (it->second->seen) {
            ++it;
            continue;
        }
        state.remove_objects(*it->second, false);
        state.unindex_colliders(*it->second);
        it = state.records.erase(it);
    }
}

void step_physics_world(ResMut<PhysicsWorld> physics, Res<Time<>> time, ResMut<ContactGraph> graph,
                        MessageWriter<CollisionStarted> started, MessageWriter<CollisionEnded> ended) {
    PhysicsWorldState& state = physics.write().state();
    const float seconds = time->delta_secs_f32();
    if (seconds > 0.0f)
        state.world.stepSimulation(seconds, 0);
    for (auto& [entity, record] : state.records)
        if (record->description.kind == RigidBody::Dynamic && !record->sensors.empty())
            place_sensors(state, *record);
    // Queries between steps must see the bodies where the step left them; the first query updates the boxes.
    state.aabbs_stale = true;

    std::vector<ContactPair> pairs = touching_pairs(state);
    std::map<PairKey, CollisionStarted> reporting;
    for (const ContactPair& pair : pairs)
        if (reports_events(state, pair.collider1) || reports_events(state, pair.collider2))
            reporting.emplace(PairKey{pair.collider1, pair.collider2},
                              CollisionStarted{pair.collider1, pair.collider2, pair.body1, pair.body2, pair.sensor});
    for (const auto& [key, event] : reporting)
        if (!state.event_pairs.contains(key))
            started.write(event);
    for (const auto& [key, event] : state.event_pairs)
        if (!reporting.contains(key))
            ended.write(CollisionEnded{event.collider1, event.collider2, event.body1, event.body2, event.sensor});
    state.event_pairs = std::move(reporting);
    graph.write().assign(std::move(pairs));
}

void write_back_physics_world(ResMut<PhysicsWorld> physics, PhysicsWriteback bodies, PhysicsNodes nodes) {
    PhysicsWorldState& state = physics.write().state();
    for (auto& [entity, record] : state.records) {
        if (!record->is_body || record->description.kind != RigidBody::Dynamic)
            continue;
        auto item = bodies.get(entity);
        if (!item)
            continue;
        auto& [e, transform, child_of, linear, angular, sleeping] = *item;
        const btRigidBody& rigid = *record->main.rigid;
        const btTransform world = record->main.origin_pose();
        glm::vec3 translation = to_glm(world.getOrigin());
        glm::quat rotation = to_glm(world.getRotation());
        if (child_of) {
            const Pose parent = world_pose(nodes, child_of->parent);
            const glm::quat inverse = glm::inverse(parent.rotation);
            translation = (inverse * (translation - parent.translation)) / parent.scale;
            rotation = inverse * rotation;
        }
        // A parent flattened to zero scale has no local space to write into: the Transform keeps its value.
        if (finite(translation) && finite(rotation)) {
            if (transform->translation != translation || transform->rotation != rotation) {
                Transform& t = transform.write();
                t.translation = translation;
                t.rotation = rotation;
            }
            record->written_translation = translation;
            record->written_rotation = rotation;
        }
        record->pushed_translation = to_glm(world.getOrigin());
        record->pushed_rotation = to_glm(world.getRotation());
        if (linear) {
            record->written_linear = to_glm(rigid.getLinearVelocity());
            linear.set_if_neq(LinearVelocity{record->written_linear});
        }
        if (angular) {
            record->written_angular = to_glm(rigid.getAngularVelocity());
            angular.set_if_neq(AngularVelocity{record->written_angular});
        }
        if (sleeping) {
            record->written_sleeping = !rigid.isActive();
            sleeping.set_if_neq(Sleeping{record->written_sleeping});
        }
    }
}

}  // namespace engine
