// Keeps each GlobalTransform in step with the Transforms along the ChildOf hierarchy, once per frame in
// PostUpdate: a root's global is its Transform, a child's is its parent's global times its Transform.
//
// An entity takes part when it has both Transform and GlobalTransform; a child whose parent does not take part is
// placed as a root. The GlobalTransform is added by a hook as soon as an entity gains a Transform, holding the
// Transform as if the entity were a root until the next propagation, so systems before PostUpdate can query it.
#pragma once

#include "engine/ecs/hierarchy.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/transform/global_transform.hpp"
#include "engine/transform/hierarchy_propagation.hpp"
#include "engine/transform/transform.hpp"

namespace engine {

enum class TransformSystems { Propagate };

// The on_add hook of Transform: gives the entity a GlobalTransform when it has none.
void insert_global_transform(DeferredWorld& world, HookContext context);

// What makes an entity a seed of propagation, one query each (a single tick test per row scans fastest).
using MovedTransforms = Query<Entity, Changed<Transform>, With<GlobalTransform>>;
using ReparentedTransforms = Query<Entity, Changed<ChildOf>, With<Transform>, With<GlobalTransform>>;
using RelistedTransforms = Query<Entity, Changed<Children>, With<Transform>, With<GlobalTransform>>;
using NewGlobalTransforms = Query<Entity, Added<GlobalTransform>, With<Transform>>;
using TransformNodes = Query<const Transform&, Mut<GlobalTransform>, Opt<const ChildOf&>, Opt<const Children&>>;

// Rewrites the globals of the subtrees under entities whose Transform was written, whose ChildOf was added,
// replaced or removed, whose Children changed, or whose GlobalTransform is new; every other global is left
// alone. Writes compare first, so a global whose value is unchanged stays unmarked. A ChildOf loop is logged once
// ("transform hierarchy has a cycle") and its entities keep their globals.
void propagate_transforms(MovedTransforms moved, ReparentedTransforms reparented, RelistedTransforms relisted,
                          NewGlobalTransforms fresh, RemovedComponents<ChildOf> detached, TransformNodes nodes,
                          Local<detail::HierarchyScratch<GlobalTransform>> scratch);

}  // namespace engine
