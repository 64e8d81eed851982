// An animation graph asset: a tree of clip nodes and blend nodes under one root. A player names the nodes it plays;
// a clip's share of the pose is its active animation's weight times the weights of its node and every node above.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "engine/animation/animation_clip.hpp"
#include "engine/asset/handle.hpp"

namespace engine {

using AnimationNodeIndex = std::uint32_t;

enum class AnimationNodeKind : std::uint8_t { Clip, Blend };

struct AnimationGraphNode {
    AnimationNodeKind kind = AnimationNodeKind::Blend;
    Handle<AnimationClip> clip;  // set on clip nodes only
    float weight = 1.0f;
    std::optional<AnimationNodeIndex> parent;  // none for the root
};

class AnimationGraph {
public:
    // A graph holding only its root, a blend node of weight 1.
    AnimationGraph();
    // A graph with one clip node of weight 1 under the root, and that node.
    static std::pair<AnimationGraph, AnimationNodeIndex> from_clip(Handle<AnimationClip> clip);

    AnimationNodeIndex root() const { return 0; }
    // Add a node under `parent`, which must be a node of this graph, and return its index. Indices count up from
    // the root's 0, so a parent always comes before its children.
    AnimationNodeIndex add_clip(Handle<AnimationClip> clip, float weight, AnimationNodeIndex parent);
    AnimationNodeIndex add_blend(float weight, AnimationNodeIndex parent);

    const AnimationGraphNode* node(AnimationNodeIndex index) const;
    AnimationGraphNode* node_mut(AnimationNodeIndex index);
    std::span<const AnimationGraphNode> nodes() const { return nodes_; }

    // The product of the weights of `index` and every node above it; 0 for an index outside the graph.
    float effective_weight(AnimationNodeIndex index) const;

private:
    AnimationNodeIndex add(AnimationGraphNode node, AnimationNodeIndex parent);

    std::vector<AnimationGraphNode> nodes_;
};

// The graph a player on the same entity plays.
struct AnimationGraphHandle {
    Handle<AnimationGraph> handle;
};

}  // namespace engine
