// The layout solver, apart from the world: a tree of node styles (with a content measure for text and image
// leaves) laid out in physical pixels. Flex containers follow the CSS flexible box algorithm (base sizes, lines,
// growing and shrinking with min and max sizes, automatic minimum sizes, intrinsic sizes from the items'
// contributions, alignment including baselines); grids place their items automatically into fixed or automatic
// tracks; absolute nodes are placed by their insets in the parent's padding box. A root is laid out as the only item
// of a default flex container the size of the viewport. The rectangles are those headless Chromium gives for the
// same trees written as HTML (engine/ui/tests/layout_conformance).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/node.hpp"
#include "engine/ui/ui_geometry.hpp"

namespace engine {

// The room offered along one axis: a definite amount, or as little or as much as the content wants.
struct AvailableSpace {
    enum class Kind : std::uint8_t { Definite, MinContent, MaxContent };
    Kind kind = Kind::MaxContent;
    float value = 0.0f;

    static AvailableSpace definite(float v) { return {Kind::Definite, v}; }
    static AvailableSpace min_content() { return {Kind::MinContent, 0.0f}; }
    static AvailableSpace max_content() { return {Kind::MaxContent, 0.0f}; }
    bool is_definite() const { return kind == Kind::Definite; }
    friend bool operator==(const AvailableSpace&, const AvailableSpace&) = default;
};

// Measures a leaf's content box: the known content width and height (when the layout has fixed them) and the room
// available; returns the content size in physical pixels.
using MeasureFn = std::function<glm::vec2(std::optional<float> known_width, std::optional<float> known_height,
                                          AvailableSpace available_width, AvailableSpace available_height)>;

struct LayoutOutput {
    // The border box's top-left corner relative to the parent's border box.
    glm::vec2 location{0.0f};
    glm::vec2 size{0.0f};
    glm::vec2 content_size{0.0f};
    BorderRect border;
    BorderRect padding;
};

class LayoutTree {
public:
    using NodeIndex = std::uint32_t;

    // The style must outlive the tree's use. A node with a measure sizes itself from it; its children are still
    // placed inside it.
    NodeIndex add(const Node* style, MeasureFn measure = {});
    void add_child(NodeIndex parent, NodeIndex child);
    void clear();
    std::size_t size() const { return nodes_.size(); }

    // Lays out `root` and its subtree in a viewport of `viewport` physical pixels; style pixels are multiplied by
    // `scale`. Nodes with display none (and their subtrees) get zero sizes.
    void compute(NodeIndex root, glm::vec2 viewport, float scale);

    const LayoutOutput& output(NodeIndex node) const { return nodes_[node].output; }

private:
    struct Known {
        std::optional<float> width;
        std::optional<float> height;
        std::optional<float> get(int axis) const { return axis == 0 ? width : height; }
        void set(int axis, std::optional<float> v) { (axis == 0 ? width : height) = v; }
        friend bool operator==(const Known&, const Known&) = default;
    };
    struct Available {
        AvailableSpace width;
        AvailableSpace height;
        AvailableSpace get(int axis) const { return axis == 0 ? width : height; }
        void set(int axis, AvailableSpace v) { (axis == 0 ? width : height) = v; }
        friend bool operator==(const Available&, const Available&) = default;
    };
    // One question a parent asks of a node while sizing (a measuring pass), and the answer.
    struct CacheKey {
        NodeIndex node = 0;
        Known known;
        Available available;
        Known containing_block;
        int content_axis = -1;
        int unclamped_axis = -1;
        int wanted_axis = -1;
        friend bool operator==(const CacheKey&, const CacheKey&) = default;
    };
    struct CacheKeyHash {
        std::size_t operator()(const CacheKey& k) const;
    };
    struct CacheValue {
        glm::vec2 size{0.0f};
        float baseline = 0.0f;
    };
    struct TreeNode {
        const Node* style = nullptr;
        MeasureFn measure;
        std::vector<NodeIndex> children;
        LayoutOutput output;
        // Resolved when the parent placed the node; the node's margin box counts towards the parent's content.
        BorderRect margin;
        // The node's latest measured sizes (per axis) and baseline: what it answers once the work budget is spent.
        std::optional<CacheValue> last;
    };
    // A node's own sizes resolved against its containing block.
    struct Box {
        BorderRect margin;
        BorderRect padding;
        BorderRect border;
        Known size;
        Known min;
        Known max;
        glm::vec2 padding_border() const;
    };
    struct FlexItem;

    Box resolve_box(const Node& style, Known containing_block) const;
    // A `content_axis` of 0 or 1 measures what the content needs on that axis, ignoring the node's own size style
    // there (as the automatic minimum of a flex item asks). An `unclamped_axis` of 0 or 1 ignores the node's own
    // min and max sizes on that axis (as a flex base size asks). A `wanted_axis` of 0 or 1 asks (without
    // performing) for the size on that axis only: containers stop once it is known, and the other axis and the
    // baseline of the result mean nothing. Intrinsic sizes are asked this way, so measuring them never lays out the
    // items at the many trial sizes a container's sizing would give them.
    glm::vec2 compute_node(NodeIndex n, Known known, Available available, Known containing_block, bool perform,
                           int content_axis = -1, int unclamped_axis = -1, int wanted_axis = -1);

    glm::vec2 layout_leaf(NodeIndex n, Known known, Available available, const Box& box, bool perform);
    glm::vec2 layout_flex(NodeIndex n, Known known, Available available, const Box& box, bool perform, int wanted_axis);
    glm::vec2 layout_grid(NodeIndex n, Known known, Available available, const Box& box, bool perform, int wanted_axis);
    void layout_absolute_children(NodeIndex n, glm::vec2 size, const Box& box, Known inner);
    void finish_node(NodeIndex n, glm::vec2 size, const Box& box, glm::vec2 own_content);
    void hide_subtree(NodeIndex n);

    std::vector<TreeNode> nodes_;
    std::unordered_map<CacheKey, CacheValue, CacheKeyHash> cache_;
    std::size_t measures_ = 0;
    std::size_t measure_budget_ = 0;
    bool budget_logged_ = false;
    float scale_ = 1.0f;
    // The first baseline of the node compute_node last returned for, from its top border edge.
    float baseline_ = 0.0f;
};

}  // namespace engine
