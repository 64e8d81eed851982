// The inside of PhysicsWorld: the Bullet world and one record per body (or lone collider). Only the physics
// library's own sources include this header.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/ecs/entity.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/collider_data.hpp"
#include "engine/physics/collision_events.hpp"
#include "engine/physics/rigid_body.hpp"

namespace engine::detail {

// One collider as a body holds it: its pose relative to the body's origin and how it takes part.
struct ColliderPart {
    Entity collider;
    Collider shape;
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};  // the collider entity's scale in the world, which its shape takes
    CollisionLayers layers;
    bool events = false;

    friend bool operator==(const ColliderPart&, const ColliderPart&) = default;
};

// What the ECS says about a body in this step; a change rebuilds its Bullet objects.
struct BodyDescription {
    RigidBody kind = RigidBody::Static;
    float mass = 1.0f;
    std::optional<Ccd> ccd;
    std::vector<ColliderPart> solid;
    std::vector<ColliderPart> sensors;

    friend bool operator==(const BodyDescription&, const BodyDescription&) = default;
};

// One Bullet collision object: the solid colliders of a body (as one shape), or a single sensor collider.
struct PhysicsObject {
    Entity owner;                // the body entity, or the lone collider
    std::optional<Entity> body;  // set when the owner is a body
    bool sensor = false;
    std::vector<ColliderPart> parts;
    std::vector<ScaledShape> shapes;                    // one per part
    btTransform relative = btTransform::getIdentity();  // a sensor's pose relative to its body
    std::unique_ptr<btCollisionShape> own_shape;        // a compound or empty shape made for this object
    std::unique_ptr<btRigidBody> rigid;
    // Where the centre of mass lies from the owner's origin: Bullet places a body by its centre of mass.
    glm::vec3 centre_of_mass{0.0f};

    // The pose of the owner's origin, and placing the object by it.
    btTransform origin_pose() const;
    void set_origin_pose(const btTransform& pose, bool interpolate);

    // Makes the parts' shapes at their scales.
    void scale_shapes();
    // A part's transform relative to the object's centre of mass, including the shape's own offset.
    btTransform part_transform(std::size_t i) const;
    // The part a contact point names: a single part answers for every point. In a compound, a convex child is
    // named by its child index (with part id -1); a concave child's contacts carry a triangle index instead, so
    // they go to the concave part whose bounding box holds the point.
    const ColliderPart* part_at(int part_id, int index, const btVector3& point) const;
};

struct BodyRecord {
    Entity entity;
    bool is_body = false;
    BodyDescription description;
    PhysicsObject main;
    std::vector<std::unique_ptr<PhysicsObject>> sensors;
    // The world pose last given to Bullet from the ECS, and the local values last written to the ECS (or read
    // from it), so that a change made by the game is told from the body's own motion.
    glm::vec3 pushed_translation{0.0f};
    glm::quat pushed_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 written_translation{0.0f};
    glm::quat written_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 written_linear{0.0f};
    glm::vec3 written_angular{0.0f};
    bool written_sleeping = false;
    bool seen = false;
};

struct PhysicsWorldState {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    // Ordered by entity, so that every walk over the bodies is the same from run to run.
    std::map<Entity, std::unique_ptr<BodyRecord>> records;
    // Collider entity -> the object holding it and its part index.
    std::unordered_map<Entity, std::pair<const PhysicsObject*, std::size_t>> colliders;
    // Set by a step: the broadphase boxes of moved bodies are where the step began.
    bool aabbs_stale = false;
    BodyDescription scratch;
    // Static and kinematic objects moved, and bodies gone, in this prepare: what touches them is woken at its end.
    std::unordered_set<const btCollisionObject*> waking;
    // Entities warned about a problem in the last prepare and in this one: each is warned once for as long as the
    // problem lasts, and forgotten once it is gone (or the entity is).
    struct WarnedOnce {
        std::unordered_set<Entity> before, now;
        // Records the problem in this prepare; whether the entity is to be warned.
        bool first(Entity entity) {
            now.insert(entity);
            return !before.contains(entity);
        }
        void end_prepare() {
            std::swap(before, now);
            now.clear();
        }
    };
    WarnedOnce refused;   // non-finite input, refused
    WarnedOnce massless;  // a Mass that is not a positive number
    // Pairs that touched in the last step and report events, as their start was reported.
    std::map<std::pair<Entity, Entity>, CollisionStarted> event_pairs;

    PhysicsWorldState();
    ~PhysicsWorldState();

    // Takes the record's objects out of the world, first waking what touches them unless the caller did.
    void remove_objects(BodyRecord& record, bool wake = true);
    // Wakes the dynamic bodies in contact with an object that moves or goes, or with any of several objects (in
    // one pass over the contacts).
    void wake_touching(const btCollisionObject* object);
    void wake_touching(const std::unordered_set<const btCollisionObject*>& objects);
    void add_objects(BodyRecord& record);
    void refresh_aabbs() {
        if (!aabbs_stale)
            return;
        world.updateAabbs();
        aabbs_stale = false;
    }
    void index_colliders(const BodyRecord& record);
    void unindex_colliders(const BodyRecord& record);
};

inline btVector3 to_bt(glm::vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
inline glm::vec3 to_glm(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}
inline btQuaternion to_bt(glm::quat q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline glm::quat to_glm(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform to_bt(glm::vec3 translation, glm::quat rotation) {
    return btTransform(to_bt(rotation), to_bt(translation));
}

}  // namespace engine::detail
