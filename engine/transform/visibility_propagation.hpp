// Keeps each InheritedVisibility in step with the Visibility of the entity and its ancestors, once per frame in
// PostUpdate. An entity takes part when it has both Visibility and InheritedVisibility; a child whose parent does
// not take part counts as having no parent. The InheritedVisibility is added by a hook as soon as an entity gains
// a Visibility, holding the value it would have without a parent until the next propagation.
#pragma once

#include "engine/ecs/hierarchy.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/transform/hierarchy_propagation.hpp"
#include "engine/transform/visibility.hpp"

namespace engine {

enum class VisibilitySystems { Inherited };

// The inherited visibility of an entity with `own` visibility under a parent whose inherited visibility is
// `parent_visible` (true without a parent).
constexpr bool inherits_visible(Visibility own, bool parent_visible) {
    return own == Visibility::Visible || (own == Visibility::Inherited && parent_visible);
}

// The on_add hook of Visibility: gives the entity an InheritedVisibility when it has none.
void insert_inherited_visibility(DeferredWorld& world, HookContext context);

// What makes an entity a seed of propagation, one query each.
using ChangedVisibilities = Query<Entity, Changed<Visibility>, With<InheritedVisibility>>;
using ReparentedVisibilities = Query<Entity, Changed<ChildOf>, With<Visibility>, With<InheritedVisibility>>;
using RelistedVisibilities = Query<Entity, Changed<Children>, With<Visibility>, With<InheritedVisibility>>;
using NewInheritedVisibilities = Query<Entity, Added<InheritedVisibility>, With<Visibility>>;
using VisibilityNodes = Query<const Visibility&, Mut<InheritedVisibility>, Opt<const ChildOf&>, Opt<const Children&>>;

// Rewrites the inherited visibility of the subtrees under entities whose inputs changed (as for transforms), with
// compare-first writes. A ChildOf loop is logged once ("visibility hierarchy has a cycle") and left as it is.
void propagate_visibility(ChangedVisibilities changed, ReparentedVisibilities reparented, RelistedVisibilities relisted,
                          NewInheritedVisibilities fresh, RemovedComponents<ChildOf> detached, VisibilityNodes nodes,
                          Local<detail::HierarchyScratch<bool>> scratch);

}  // namespace engine
