#include "engine/physics/physics_world.hpp"

#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/physics_world_state.hpp"

namespace engine {

namespace detail {

namespace {

int bullet_mask(std::uint32_t mask) {
    return static_cast<int>(mask);
}

}  // namespace

void PhysicsObject::scale_shapes() {
    shapes.clear();
    for (const ColliderPart& part : parts)
        shapes.push_back(scale_shape(part.shape.data(), part.scale));
}

btTransform PhysicsObject::part_transform(std::size_t i) const {
    const ColliderPart& part = parts[i];
    const glm::vec3 offset = part.rotation * shapes[i].offset;
    return to_bt(part.translation + offset - centre_of_mass, part.rotation);
}

btTransform PhysicsObject::origin_pose() const {
    return rigid->getWorldTransform() * btTransform(btQuaternion::getIdentity(), to_bt(-centre_of_mass));
}

void PhysicsObject::set_origin_pose(const btTransform& pose, bool interpolate) {
    const btTransform placed = pose * btTransform(btQuaternion::getIdentity(), to_bt(centre_of_mass));
    rigid->setWorldTransform(placed);
    if (interpolate)
        rigid->setInterpolationWorldTransform(placed);
}

const ColliderPart* PhysicsObject::part_at(int part_id, int index, const btVector3& point) const {
    if (parts.empty())
        return nullptr;
    if (parts.size() == 1)
        return &parts.front();
    if (part_id == -1 && index >= 0 && static_cast<std::size_t>(index) < parts.size())
        return &parts[static_cast<std::size_t>(index)];
    // A concave child's contact: the concave part whose box (with a little slack) holds the point.
    const ColliderPart* first_concave = nullptr;
    const btVector3 slack(0.05f, 0.05f, 0.05f);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].shape.data().convex())
            continue;
        if (!first_concave)
            first_concave = &parts[i];
        btVector3 low, high;
        shapes[i].shape->getAabb(rigid->getWorldTransform() * part_transform(i), low, high);
        if (TestPointAgainstAabb2(low - slack, high + slack, point))
            return &parts[i];
    }
    return first_concave ? first_concave : &parts.front();
}

PhysicsWorldState::PhysicsWorldState() {
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    // Moved static bodies update their own boxes; the step updates the active ones.
    world.setForceUpdateAllAabbs(false);
}

PhysicsWorldState::~PhysicsWorldState() {
    for (auto& [entity, record] : records)
        remove_objects(*record, false);  // nothing is left to wake
}

void PhysicsWorldState::wake_touching(const btCollisionObject* object) {
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const btCollisionObject* other = manifold->getBody0() == object   ? manifold->getBody1()
                                         : manifold->getBody1() == object ? manifold->getBody0()
                                                                          : nullptr;
        if (other && !other->isStaticOrKinematicObject())
            const_cast<btCollisionObject*>(other)->activate(true);
    }
}

void PhysicsWorldState::wake_touching(const std::unordered_set<const btCollisionObject*>& objects) {
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const btCollisionObject* a = manifold->getBody0();
        const btCollisionObject* b = manifold->getBody1();
        if (objects.contains(a) && !b->isStaticOrKinematicObject())
            const_cast<btCollisionObject*>(b)->activate(true);
        if (objects.contains(b) && !a->isStaticOrKinematicObject())
            const_cast<btCollisionObject*>(a)->activate(true);
    }
}

void PhysicsWorldState::remove_objects(BodyRecord& record, bool wake) {
    // Bodies resting on one that goes, or is rebuilt, must not stay asleep in the air.
    if (record.main.rigid && wake)
        wake_touching(record.main.rigid.get());
    if (record.main.rigid)
        world.removeRigidBody(record.main.rigid.get());
    for (auto& sensor : record.sensors)
        world.removeRigidBody(sensor->rigid.get());
}

namespace {

// The layers a whole object answers to in the broadphase: the union over its colliders.
std::pair<int, int> object_groups(const PhysicsObject& object) {
    if (object.parts.empty())
        return {bullet_mask(CollisionLayers::kAll), bullet_mask(CollisionLayers::kAll)};
    std::uint32_t memberships = 0, filters = 0;
    for (const ColliderPart& part : object.parts) {
        memberships |= part.layers.memberships;
        filters |= part.layers.filters;
    }
    return {bullet_mask(memberships), bullet_mask(filters)};
}

btCollisionShape* object_shape(PhysicsObject& object) {
    if (object.parts.empty()) {
        object.own_shape = std::make_unique<btEmptyShape>();
        return object.own_shape.get();
    }
    const ColliderPart& first = object.parts.front();
    if (object.parts.size() == 1 && object.centre_of_mass == glm::vec3(0.0f) && first.translation == glm::vec3(0.0f) &&
        first.rotation == glm::quat(1.0f, 0.0f, 0.0f, 0.0f) && object.shapes.front().offset == glm::vec3(0.0f))
        return object.shapes.front().shape;
    auto compound = std::make_unique<btCompoundShape>(object.parts.size() > 4);
    for (std::size_t i = 0; i < object.parts.size(); ++i)
        compound->addChildShape(object.part_transform(i), object.shapes[i].shape);
    object.own_shape = std::move(compound);
    return object.own_shape.get();
}

btVector3 local_inertia(const PhysicsObject& object, btCollisionShape* shape, float mass) {
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    const bool single_convex =
        object.parts.size() == 1 && shape == object.shapes.front().shape && object.parts.front().shape.data().convex();
    if (single_convex || shape->isCompound()) {
        shape->calculateLocalInertia(mass, inertia);
    } else {
        // No collider, or a lone concave one at the origin: the inertia of a unit cube of that mass.
        const float i = mass / 6.0f;
        inertia = btVector3(i, i, i);
    }
    return inertia;
}

// The centre of the solid colliders, each weighted by the volume of its bounding box (concave shapes weigh
// nothing), from the owner's origin.
glm::vec3 centre_of_mass(const PhysicsObject& object) {
    btVector3 sum(0.0f, 0.0f, 0.0f);
    float total = 0.0f;
    for (std::size_t i = 0; i < object.parts.size(); ++i) {
        if (!object.parts[i].shape.data().convex())
            continue;
        btVector3 low, high;
        object.shapes[i].shape->getAabb(object.part_transform(i), low, high);
        const btVector3 size = high - low;
        const float volume = size.x() * size.y() * size.z();
        sum += (low + high) * 0.5f * volume;
        total += volume;
    }
    if (!(total > 0.0f) || !std::isfinite(total))
        return glm::vec3(0.0f);
    return to_glm(sum / total);
}

// `pose` places the owner's origin.
std::unique_ptr<btRigidBody> make_rigid(PhysicsObject& object, RigidBody kind, float mass, const btTransform& pose) {
    const bool dynamic = kind == RigidBody::Dynamic && !object.sensor;
    object.scale_shapes();
    object.centre_of_mass = glm::vec3(0.0f);
    if (dynamic)
        object.centre_of_mass = centre_of_mass(object);
    btCollisionShape* shape = object_shape(object);
    const float body_mass = dynamic ? mass : 0.0f;
    const btVector3 inertia = dynamic ? local_inertia(object, shape, mass) : btVector3(0.0f, 0.0f, 0.0f);
    btRigidBody::btRigidBodyConstructionInfo info(body_mass, nullptr, shape, inertia);
    info.m_startWorldTransform = pose * btTransform(btQuaternion::getIdentity(), to_bt(object.centre_of_mass));
    auto rigid = std::make_unique<btRigidBody>(info);
    int flags = rigid->getCollisionFlags();
    if (!dynamic && kind != RigidBody::Static) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        rigid->setActivationState(DISABLE_DEACTIVATION);
    }
    if (object.sensor)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    rigid->setCollisionFlags(flags);
    rigid->setUserPointer(&object);
    return rigid;
}

}  // namespace

void PhysicsWorldState::add_objects(BodyRecord& record) {
    const BodyDescription& d = record.description;
    const btTransform pose = to_bt(record.pushed_translation, record.pushed_rotation);

    record.main.owner = record.entity;
    record.main.body = record.is_body ? std::optional(record.entity) : std::nullopt;
    record.main.sensor = false;
    record.main.parts = d.solid;
    record.main.rigid = make_rigid(record.main, d.kind, d.mass, pose);
    if (d.ccd && d.kind == RigidBody::Dynamic) {
        btVector3 low, high;
        record.main.rigid->getCollisionShape()->getAabb(btTransform::getIdentity(), low, high);
        const btVector3 half = (high - low) * 0.5f;
        record.main.rigid->setCcdMotionThreshold(std::max(d.ccd->motion_threshold, 1e-6f));
        record.main.rigid->setCcdSweptSphereRadius(std::max(0.5f * half[half.minAxis()], 1e-3f));
    }
    const auto [group, mask] = object_groups(record.main);
    world.addRigidBody(record.main.rigid.get(), group, mask);

    record.sensors.clear();
    for (const ColliderPart& part : d.sensors) {
        auto sensor = std::make_unique<PhysicsObject>();
        sensor->owner = part.collider;
        sensor->body = record.main.body;
        sensor->sensor = true;
        // The sensor's own object sits at the collider, following the body at the collider's relative pose.
        sensor->relative = to_bt(part.translation, part.rotation);
        sensor->parts = {part};
        sensor->parts.front().translation = glm::vec3(0.0f);
        sensor->parts.front().rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        sensor->rigid = make_rigid(*sensor, d.kind, 0.0f, pose * sensor->relative);
        // A body's sensors do not detect the body itself, nor one another.
        sensor->rigid->setIgnoreCollisionCheck(record.main.rigid.get(), true);
        record.main.rigid->setIgnoreCollisionCheck(sensor->rigid.get(), true);
        for (auto& other : record.sensors) {
            sensor->rigid->setIgnoreCollisionCheck(other->rigid.get(), true);
            other->rigid->setIgnoreCollisionCheck(sensor->rigid.get(), true);
        }
        const auto [sensor_group, sensor_mask] = object_groups(*sensor);
        world.addRigidBody(sensor->rigid.get(), sensor_group, sensor_mask);
        record.sensors.push_back(std::move(sensor));
    }
}

void PhysicsWorldState::index_colliders(const BodyRecord& record) {
    for (std::size_t i = 0; i < record.main.parts.size(); ++i)
        colliders[record.main.parts[i].collider] = {&record.main, i};
    for (const auto& sensor : record.sensors)
        colliders[sensor->parts.front().collider] = {sensor.get(), 0};
}

void PhysicsWorldState::unindex_colliders(const BodyRecord& record) {
    const auto drop = [&](const ColliderPart& part, const PhysicsObject* object) {
        const auto it = colliders.find(part.collider);
        if (it != colliders.end() && it->second.first == object)
            colliders.erase(it);
    };
    for (const ColliderPart& part : record.main.parts)
        drop(part, &record.main);
    for (const auto& sensor : record.sensors)
        drop(sensor->parts.front(), sensor.get());
}

}  // namespace detail

namespace {

using detail::ColliderPart;
using detail::PhysicsObject;
using detail::to_bt;
using detail::to_glm;

bool finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

const PhysicsObject* object_of(const btCollisionObject* object) {
    return static_cast<const PhysicsObject*>(object->getUserPointer());
}

btTransform part_world(const PhysicsObject& object, std::size_t i) {
    return object.rigid->getWorldTransform() * object.part_transform(i);
}

bool accepts_groups(const ColliderPart& part, const QueryFilter& filter) {
    return (part.layers.memberships & filter.groups) != 0;
}

// Every object whose broadphase box the ray segment crosses.
struct RayCandidates final : btBroadphaseRayCallback {
    std::vector<const btCollisionObject*> objects;

    // `direction` is of unit length; the ray may be of length 0, or reach beyond the largest float.
    RayCandidates(const btVector3& direction, float max_distance) {
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = direction[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        m_lambda_max = max_distance;
    }
    bool process(const btBroadphaseProxy* proxy) override {
        objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

struct AabbCandidates final : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*> objects;
    bool process(const btBroadphaseProxy* proxy) override {
        objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

struct Candidate {
    float distance;
    Entity collider;
    glm::vec3 point;
    glm::vec3 normal;
};

// The nearest point where the segment from -> to meets one shape, as a fraction of the segment.
std::optional<std::pair<float, glm::vec3>> ray_shape(const btVector3& from, const btVector3& to,
                                                     const btCollisionObject* owner, const btCollisionShape* shape,
                                                     const btTransform& pose) {
    btCollisionWorld::ClosestRayResultCallback result(from, to);
    // GJK casts against convex shapes to the surface; the default sub-simplex cast stops up to millimetres short.
    result.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), const_cast<btCollisionObject*>(owner),
                                    shape, pose, result);
    if (!result.hasHit())
        return std::nullopt;
    btVector3 normal = result.m_hitNormalWorld;
    if (normal.length2() > 0.0f)
        normal.normalize();
    return std::pair(result.m_closestHitFraction, to_glm(normal));
}

// Whether a point lies inside a solid shape (triangle meshes have no inside).
bool contains_point(ColliderShape kind, const detail::ScaledShape& shape, const btCollisionObject* owner,
                    const btTransform& pose, glm::vec3 point) {
    switch (kind) {
        case ColliderShape::HalfSpace: {
            const glm::vec3 normal = to_glm(pose.getBasis() * to_bt(shape.normal));
            return glm::dot(normal, point - to_glm(pose.getOrigin())) < 0.0f;
        }
        case ColliderShape::TriangleMesh:
            return false;
        case ColliderShape::HeightField: {
            // Below the surface: a ray up the field's own axis meets it from beneath.
            btVector3 low, high;
            shape.shape->getAabb(pose, low, high);
            const btVector3 up = pose.getBasis() * btVector3(0.0f, 1.0f, 0.0f);
            const btVector3 from = to_bt(point);
            return ray_shape(from, from + up * ((high - low).length() + 1.0f), owner, shape.shape, pose).has_value();
        }
        default: {
            btGjkEpaSolver2::sResults results;
            const auto* convex = static_cast<const btConvexShape*>(shape.shape);
            return btGjkEpaSolver2::SignedDistance(to_bt(point), 0.0f, convex, pose, results) < 0.0f;
        }
    }
}

std::optional<Candidate> ray_part(const PhysicsObject& object, std::size_t i, glm::vec3 origin, glm::vec3 direction,
                                  float max_distance, bool solid) {
    const ColliderPart& part = object.parts[i];
    const detail::ColliderData& data = part.shape.data();
    const detail::ScaledShape& shape = object.shapes[i];
    const btTransform pose = part_world(object, i);
    // Bullet's casts lose precision along segments far longer than the shape, and a far end may not even be a
    // float: cast only across the stretch of the ray inside the shape's (slightly widened) bounding box.
    float near = 0.0f, far = max_distance;
    if (data.shape != ColliderShape::HalfSpace) {
        btVector3 low, high;
        shape.shape->getAabb(pose, low, high);
        const btVector3 slack = (high - low) * 1e-3f + btVector3(1e-2f, 1e-2f, 1e-2f);
        low -= slack;
        high += slack;
        for (int a = 0; a < 3; ++a) {
            if (direction[a] == 0.0f) {
                if (origin[a] < low[a] || origin[a] > high[a])
                    return std::nullopt;
                continue;
            }
            float t0 = (low[a] - origin[a]) / direction[a], t1 = (high[a] - origin[a]) / direction[a];
            if (t0 > t1)
                std::swap(t0, t1);
            near = std::max(near, t0);
            far = std::min(far, t1);
        }
        if (!(near <= far))
            return std::nullopt;
    }
    const glm::vec3 start = origin + direction * near;
    const glm::vec3 end = origin + direction * far;
    const auto hit_at = [&](float distance, glm::vec3 normal) {
        return Candidate{distance, part.collider, origin + direction * distance, normal};
    };

    if (contains_point(data.shape, shape, object.rigid.get(), pose, origin)) {
        if (solid)
            return hit_at(0.0f, glm::vec3(0.0f));
        if (data.convex()) {
            // Leaving a convex shape: the same ray cast back from its far end meets the exit first.
            if (contains_point(data.shape, shape, object.rigid.get(), pose, end))
                return std::nullopt;
            const auto back = ray_shape(to_bt(end), to_bt(origin), object.rigid.get(), shape.shape, pose);
            if (!back)
                return std::nullopt;
            return hit_at(far * (1.0f - back->first), back->second);
        }
    }
    if (data.shape == ColliderShape::HalfSpace) {
        const glm::vec3 normal = to_glm(pose.getBasis() * to_bt(shape.normal));
        const float side = glm::dot(normal, origin - to_glm(pose.getOrigin()));
        const float approach = glm::dot(normal, direction);
        if (approach == 0.0f || (side >= 0.0f) == (approach > 0.0f))
            return std::nullopt;
        const float distance = -side / approach;
        if (!(distance <= max_distance))
            return std::nullopt;
        return hit_at(distance, normal);  // outward, also where a hollow ray leaves
    }
    const auto hit = ray_shape(to_bt(start), to_bt(end), object.rigid.get(), shape.shape, pose);
    if (!hit)
        return std::nullopt;
    glm::vec3 normal = hit->second;
    // Bullet turns a triangle's normal towards the ray; a height field's surface faces up its own axis, also
    // where a hollow ray leaves it from beneath.
    if (data.shape == ColliderShape::HeightField &&
        glm::dot(normal, to_glm(pose.getBasis() * btVector3(0.0f, 1.0f, 0.0f))) < 0.0f)
        normal = -normal;
    return hit_at(near + (far - near) * hit->first, normal);
}

Aabb part_aabb(const PhysicsObject& object, std::size_t i) {
    btVector3 low, high;
    object.shapes[i].shape->getAabb(part_world(object, i), low, high);
    return Aabb{to_glm(low), to_glm(high)};
}

struct TouchResult final : btCollisionWorld::ContactResultCallback {
    bool touched = false;
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (point.getDistance() <= 0.0f)
            touched = true;
        return 0.0f;
    }
};

void sort_unique(std::vector<Entity>& entities) {
    std::sort(entities.begin(), entities.end());
    entities.erase(std::unique(entities.begin(), entities.end()), entities.end());
}

}  // namespace

std::string_view to_string(ImpulseError error) {
    switch (error) {
        case ImpulseError::NotFinite:
            return "the impulse or its point is not finite";
        case ImpulseError::MissingBody:
            return "the entity is not a physics body";
        case ImpulseError::NotDynamic:
            return "the body is not dynamic";
    }
    return "unknown impulse error";
}

std::string_view to_string(ShapeQueryError error) {
    switch (error) {
        case ShapeQueryError::NotFinite:
            return "the shape's translation or rotation is not finite";
        case ShapeQueryError::ZeroRotation:
            return "the shape's rotation is a zero quaternion";
    }
    return "unknown shape query error";
}

PhysicsWorld::PhysicsWorld() : state_(std::make_unique<detail::PhysicsWorldState>()) {}
PhysicsWorld::~PhysicsWorld() = default;
PhysicsWorld::PhysicsWorld(PhysicsWorld&&) noexcept = default;
PhysicsWorld& PhysicsWorld::operator=(PhysicsWorld&&) noexcept = default;

glm::vec3 PhysicsWorld::gravity() const {
    return to_glm(state_->world.getGravity());
}

void PhysicsWorld::set_gravity(glm::vec3 gravity) {
    state_->world.setGravity(to_bt(gravity));
    for (auto& [entity, record] : state_->records)
        if (record->description.kind == RigidBody::Dynamic)
            record->main.rigid->setGravity(to_bt(gravity));
}

std::optional<RayHit> PhysicsWorld::cast_ray(glm::vec3 origin, glm::vec3 direction, float max_distance, bool solid,
                                             const QueryFilter& filter) const {
    const float length = glm::length(direction);
    if (!finite(origin) || !std::isfinite(length) || !(length > 0.0f) || !std::isfinite(max_distance) ||
        max_distance < 0.0f)
        return std::nullopt;
    direction /= length;
    const btVector3 from = to_bt(origin);
    const btVector3 to = to_bt(origin + direction * max_distance);
    state_->refresh_aabbs();
    RayCandidates candidates(to_bt(direction), max_distance);
    state_->broadphase.rayTest(from, to, candidates);

    std::vector<Candidate> hits;
    for (const btCollisionObject* bullet_object : candidates.objects) {
        const PhysicsObject* object = object_of(bullet_object);
        for (std::size_t i = 0; i < object->parts.size(); ++i) {
            if (!accepts_groups(object->parts[i], filter))
                continue;
            if (auto hit = ray_part(*object, i, origin, direction, max_distance, solid))
                hits.push_back(*hit);
        }
    }
    std::sort(hits.begin(), hits.end(), [](const Candidate& a, const Candidate& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.collider < b.collider;
    });
    for (const Candidate& hit : hits)
        if (!filter.predicate || filter.predicate(hit.collider))
            return RayHit{hit.collider, hit.distance, hit.point, hit.normal};
    return std::nullopt;
}

std::optional<Aabb> PhysicsWorld::collider_aabb(Entity collider) const {
    const auto it = state_->colliders.find(collider);
    if (it == state_->colliders.end())
        return std::nullopt;
    return part_aabb(*it->second.first, it->second.second);
}

std::vector<Entity> PhysicsWorld::colliders_in_aabb(const Aabb& box, const QueryFilter& filter) const {
    state_->refresh_aabbs();
    AabbCandidates candidates;
    state_->broadphase.aabbTest(to_bt(box.min), to_bt(box.max), candidates);
    std::vector<Entity> found;
    for (const btCollisionObject* bullet_object : candidates.objects) {
        const PhysicsObject* object = object_of(bullet_object);
        for (std::size_t i = 0; i < object->parts.size(); ++i)
            if (accepts_groups(object->parts[i], filter) && part_aabb(*object, i).intersects(box))
                found.push_back(object->parts[i].collider);
    }
    sort_unique(found);
    if (filter.predicate)
        std::erase_if(found, [&](Entity e) { return !filter.predicate(e); });
    return found;
}

tl::expected<std::vector<Entity>, ShapeQueryError> PhysicsWorld::colliders_intersecting_shape(
    const Collider& shape, glm::vec3 translation, glm::quat rotation, const QueryFilter& filter) const {
    if (!finite(translation) || !std::isfinite(rotation.x) || !std::isfinite(rotation.y) ||
        !std::isfinite(rotation.z) || !std::isfinite(rotation.w))
        return tl::unexpected(ShapeQueryError::NotFinite);
    // Bullet divides by the squared length: a zero (or vanishingly short) rotation would collapse the probe.
    const float length = glm::length(rotation);
    if (!(length > 0.0f) || !std::isfinite(1.0f / (length * length)))
        return tl::unexpected(ShapeQueryError::ZeroRotation);
    rotation /= length;
    const detail::ColliderData& data = shape.data();
    const btTransform pose =
        to_bt(translation, rotation) * btTransform(btQuaternion::getIdentity(), to_bt(data.offset));
    btCollisionObject probe;
    probe.setCollisionShape(data.bullet.get());
    probe.setWorldTransform(pose);
    btVector3 low, high;
    data.bullet->getAabb(pose, low, high);
    state_->refresh_aabbs();

    AabbCandidates candidates;
    state_->broadphase.aabbTest(low, high, candidates);
    std::vector<Entity> found;
    for (const btCollisionObject* bullet_object : candidates.objects) {
        const PhysicsObject* object = object_of(bullet_object);
        for (std::size_t i = 0; i < object->parts.size(); ++i) {
            const ColliderPart& part = object->parts[i];
            if (!accepts_groups(part, filter))
                continue;
            btCollisionObject other;
            other.setCollisionShape(object->shapes[i].shape);
            other.setWorldTransform(part_world(*object, i));
            TouchResult touch;
            state_->world.contactPairTest(&probe, &other, touch);
            if (touch.touched)
                found.push_back(part.collider);
        }
    }
    sort_unique(found);
    if (filter.predicate)
        std::erase_if(found, [&](Entity e) { return !filter.predicate(e); });
    return found;
}

tl::expected<void, ImpulseError> PhysicsWorld::apply_impulse_at_point(Entity body, glm::vec3 impulse, glm::vec3 point) {
    if (!finite(impulse) || !finite(point))
        return tl::unexpected(ImpulseError::NotFinite);
    const auto it = state_->records.find(body);
    if (it == state_->records.end() || !it->second->is_body)
        return tl::unexpected(ImpulseError::MissingBody);
    if (it->second->description.kind != RigidBody::Dynamic)
        return tl::unexpected(ImpulseError::NotDynamic);
    if (impulse == glm::vec3(0.0f))
        return {};
    btRigidBody& rigid = *it->second->main.rigid;
    rigid.activate(true);
    rigid.applyImpulse(to_bt(impulse), to_bt(point) - rigid.getCenterOfMassPosition());
    return {};
}

}  // namespace engine
