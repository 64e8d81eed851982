#include "engine/animation/animation_graph.hpp"

#include <fmt/format.h>

#include "engine/ecs/world.hpp"

namespace engine {

AnimationGraph::AnimationGraph() {
    nodes_.push_back(AnimationGraphNode{});
}

std::pair<AnimationGraph, AnimationNodeIndex> AnimationGraph::from_clip(Handle<AnimationClip> clip) {
    AnimationGraph graph;
    AnimationNodeIndex node = graph.add_clip(std::move(clip), 1.0f, graph.root());
    return {std::move(graph), node};
}

AnimationNodeIndex AnimationGraph::add_clip(Handle<AnimationClip> clip, float weight, AnimationNodeIndex parent) {
    return add(AnimationGraphNode{AnimationNodeKind::Clip, std::move(clip), weight, parent}, parent);
}

AnimationNodeIndex AnimationGraph::add_blend(float weight, AnimationNodeIndex parent) {
    return add(AnimationGraphNode{AnimationNodeKind::Blend, {}, weight, parent}, parent);
}

AnimationNodeIndex AnimationGraph::add(AnimationGraphNode node, AnimationNodeIndex parent) {
    if (parent >= nodes_.size())
        fatal(fmt::format("the parent of a new animation graph node is a node of the graph (parent {}, {} nodes)",
                          parent, nodes_.size()));
    nodes_.push_back(std::move(node));
    return static_cast<AnimationNodeIndex>(nodes_.size() - 1);
}

const AnimationGraphNode* AnimationGraph::node(AnimationNodeIndex index) const {
    return index < nodes_.size() ? &nodes_[index] : nullptr;
}

AnimationGraphNode* AnimationGraph::node_mut(AnimationNodeIndex index) {
    return index < nodes_.size() ? &nodes_[index] : nullptr;
}

float AnimationGraph::effective_weight(AnimationNodeIndex index) const {
    if (index >= nodes_.size())
        return 0.0f;
    float weight = 1.0f;
    // Parents precede their children, so the walk ends at the root.
    for (std::optional<AnimationNodeIndex> at = index; at; at = nodes_[*at].parent)
        weight *= nodes_[*at].weight;
    return weight;
}

}  // namespace engine
