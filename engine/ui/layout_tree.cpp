#include "engine/ui/layout_tree.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <glm/glm.hpp>

#include "engine/log/log.hpp"

namespace engine {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// Lines and tracks that overflow by less than this still fit.
constexpr float kEpsilon = 0.001f;
// Layout work a compute may do, in measuring passes (cache misses): enough for any tree a person would build.
constexpr std::size_t kMinMeasureBudget = 100'000;
constexpr std::size_t kMeasuresPerNode = 64;

// The largest length layout works with, in physical pixels (as browsers clamp theirs): sums and differences of
// lengths this large stay finite.
constexpr float kMaxLength = 33'554'431.0f;

float clamp_length(float v) {
    return std::clamp(v, -kMaxLength, kMaxLength);
}

std::optional<float> resolve(Val v, std::optional<float> basis, float scale) {
    if (!std::isfinite(v.value))
        return std::nullopt;
    switch (v.kind) {
        case Val::Kind::Auto:
            return std::nullopt;
        case Val::Kind::Px:
            return clamp_length(v.value * scale);
        case Val::Kind::Percent:
            if (!basis)
                return std::nullopt;
            return clamp_length(*basis * (v.value / 100.0f));
    }
    return std::nullopt;
}

std::optional<float> resolve_size(Val v, std::optional<float> basis, float scale) {
    auto r = resolve(v, basis, scale);
    if (r)
        r = std::max(*r, 0.0f);
    return r;
}

float clamp_size(float v, std::optional<float> min, std::optional<float> max) {
    if (max)
        v = std::min(v, *max);
    if (min)
        v = std::max(v, *min);  // the minimum wins over the maximum
    return v;
}

AvailableSpace shrink(AvailableSpace a, float by) {
    if (a.is_definite())
        return AvailableSpace::definite(std::max(a.value - by, 0.0f));
    return a;
}

// A flex factor as layout uses it: at most a billion, so that sums and products of factors and lengths stay finite.
float finite_factor(float f) {
    return std::isfinite(f) && f > 0.0f ? std::min(f, 1e9f) : 0.0f;
}

float axis_of(glm::vec2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float start_of(const BorderRect& r, int axis) {
    return axis == 0 ? r.left : r.top;
}
float end_of(const BorderRect& r, int axis) {
    return axis == 0 ? r.right : r.bottom;
}
float sum_of(const BorderRect& r, int axis) {
    return start_of(r, axis) + end_of(r, axis);
}

// Baseline: on a row's shared baseline (elsewhere as Start).
enum class Place { Start, End, Center, Stretch, Baseline };

// Where an item sits on the cross axis (or a grid item vertically), in the frame where 0 is the flex start.
Place cross_place(AlignSelf self, AlignItems items, bool swapped) {
    AlignSelf a = self;
    if (a == AlignSelf::Auto) {
        switch (items) {
            case AlignItems::Default:
            case AlignItems::Stretch:
                a = AlignSelf::Stretch;
                break;
            case AlignItems::Start:
                a = AlignSelf::Start;
                break;
            case AlignItems::End:
                a = AlignSelf::End;
                break;
            case AlignItems::FlexStart:
                a = AlignSelf::FlexStart;
                break;
            case AlignItems::FlexEnd:
                a = AlignSelf::FlexEnd;
                break;
            case AlignItems::Center:
                a = AlignSelf::Center;
                break;
            case AlignItems::Baseline:
                a = AlignSelf::Baseline;
                break;
        }
    }
    switch (a) {
        case AlignSelf::Auto:
        case AlignSelf::Stretch:
            return Place::Stretch;
        case AlignSelf::FlexStart:
            return Place::Start;
        case AlignSelf::Baseline:
            return Place::Baseline;
        case AlignSelf::FlexEnd:
            return Place::End;
        case AlignSelf::Start:
            return swapped ? Place::End : Place::Start;
        case AlignSelf::End:
            return swapped ? Place::Start : Place::End;
        case AlignSelf::Center:
            return Place::Center;
    }
    return Place::Start;
}

float place_offset(Place place, float free) {
    switch (place) {
        case Place::End:
            return free;
        case Place::Center:
            return free * 0.5f;
        case Place::Start:
        case Place::Stretch:
        case Place::Baseline:
            break;
    }
    return 0.0f;
}

// Start offset and extra space between items for a distribution of `free` over `count` items.
struct Distribution {
    float start = 0.0f;
    float between = 0.0f;
};

enum class Spread { Start, End, Center, Stretch, SpaceBetween, SpaceEvenly, SpaceAround };

Distribution distribute(Spread spread, float free, std::size_t count) {
    const float n = static_cast<float>(count);
    switch (spread) {
        case Spread::Start:
        case Spread::Stretch:
            return {};
        case Spread::End:
            return {free, 0.0f};
        case Spread::Center:
            return {free * 0.5f, 0.0f};
        case Spread::SpaceBetween:
            if (count > 1 && free > 0.0f)
                return {0.0f, free / (n - 1.0f)};
            return {};
        // Without room to spread, these fall back to a centre that never pushes items past the start.
        case Spread::SpaceAround:
            if (free > 0.0f && count > 0)
                return {free / n * 0.5f, free / n};
            return {std::max(free * 0.5f, 0.0f), 0.0f};
        case Spread::SpaceEvenly:
            if (free > 0.0f)
                return {free / (n + 1.0f), free / (n + 1.0f)};
            return {std::max(free * 0.5f, 0.0f), 0.0f};
    }
    return {};
}

Spread justify_spread(JustifyContent j, bool reversed) {
    switch (j) {
        case JustifyContent::Default:
        case JustifyContent::FlexStart:
            return Spread::Start;
        case JustifyContent::Stretch:
            return Spread::Stretch;
        case JustifyContent::FlexEnd:
            return Spread::End;
        case JustifyContent::Start:
            return reversed ? Spread::End : Spread::Start;
        case JustifyContent::End:
            return reversed ? Spread::Start : Spread::End;
        case JustifyContent::Center:
            return Spread::Center;
        case JustifyContent::SpaceBetween:
            return Spread::SpaceBetween;
        case JustifyContent::SpaceEvenly:
            return Spread::SpaceEvenly;
        case JustifyContent::SpaceAround:
            return Spread::SpaceAround;
    }
    return Spread::Start;
}

Spread align_content_spread(AlignContent a, bool reversed) {
    switch (a) {
        case AlignContent::Default:
        case AlignContent::Stretch:
            return Spread::Stretch;
        case AlignContent::FlexStart:
            return Spread::Start;
        case AlignContent::FlexEnd:
            return Spread::End;
        case AlignContent::Start:
            return reversed ? Spread::End : Spread::Start;
        case AlignContent::End:
            return reversed ? Spread::Start : Spread::End;
        case AlignContent::Center:
            return Spread::Center;
        case AlignContent::SpaceBetween:
            return Spread::SpaceBetween;
        case AlignContent::SpaceEvenly:
            return Spread::SpaceEvenly;
        case AlignContent::SpaceAround:
            return Spread::SpaceAround;
    }
    return Spread::Stretch;
}

Place justify_items_place(JustifyItems j) {
    switch (j) {
        case JustifyItems::Default:
        case JustifyItems::Stretch:
            return Place::Stretch;
        case JustifyItems::Start:
            return Place::Start;
        case JustifyItems::End:
            return Place::End;
        case JustifyItems::Center:
            return Place::Center;
    }
    return Place::Stretch;
}

std::vector<GridTrack> expand_tracks(const std::vector<RepeatedGridTrack>& repeats) {
    std::vector<GridTrack> out;
    for (const RepeatedGridTrack& r : repeats)
        for (std::uint32_t i = 0; i < r.count && out.size() < kMaxGridTracks; ++i)
            out.push_back(r.track);
    return out;
}

GridTrack track_at(const std::vector<GridTrack>& explicit_tracks, const std::vector<GridTrack>& auto_tracks,
                   std::size_t index) {
    if (index < explicit_tracks.size())
        return explicit_tracks[index];
    if (auto_tracks.empty())
        return GridTrack::automatic();
    return auto_tracks[(index - explicit_tracks.size()) % auto_tracks.size()];
}

}  // namespace

std::size_t LayoutTree::CacheKeyHash::operator()(const CacheKey& k) const {
    std::size_t h = k.node;
    const auto mix = [&h](std::uint64_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    const auto bits = [](float f) {
        std::uint32_t u = 0;
        std::memcpy(&u, &f, sizeof u);
        return u;
    };
    const auto opt = [&](std::optional<float> v) { mix(v ? bits(*v) : 0xffffffffull << 8); };
    opt(k.known.width);
    opt(k.known.height);
    mix(static_cast<std::uint64_t>(k.available.width.kind) << 32 | bits(k.available.width.value));
    mix(static_cast<std::uint64_t>(k.available.height.kind) << 32 | bits(k.available.height.value));
    opt(k.containing_block.width);
    opt(k.containing_block.height);
    mix(static_cast<std::uint64_t>((k.content_axis + 1) | (k.unclamped_axis + 1) << 4 | (k.wanted_axis + 1) << 8));
    return h;
}

glm::vec2 LayoutTree::Box::padding_border() const {
    return padding.sum() + border.sum();
}

struct LayoutTree::FlexItem {
    NodeIndex node = 0;
    Box box;
    Place place = Place::Stretch;
    float grow = 0.0f;
    float shrink = 1.0f;
    float basis = 0.0f;
    float hyp_main = 0.0f;
    float target = 0.0f;
    float min_main = 0.0f;
    float max_main = kInf;
    bool min_auto = false;
    bool min_resolved = false;
    bool frozen = false;
    float violation = 0.0f;
    float hyp_cross = 0.0f;
    float cross = 0.0f;
    // From the margin box's top to the item's baseline, for items on a row's baseline.
    float baseline = 0.0f;
    glm::vec2 position{0.0f};
};

LayoutTree::NodeIndex LayoutTree::add(const Node* style, MeasureFn measure) {
    TreeNode node;
    node.style = style;
    node.measure = std::move(measure);
    nodes_.push_back(std::move(node));
    return static_cast<NodeIndex>(nodes_.size() - 1);
}

void LayoutTree::add_child(NodeIndex parent, NodeIndex child) {
    nodes_[parent].children.push_back(child);
}

void LayoutTree::clear() {
    nodes_.clear();
}

void LayoutTree::compute(NodeIndex root, glm::vec2 viewport, float scale) {
    scale_ = std::isfinite(scale) && scale > 0.0f ? scale : 1.0f;
    cache_.clear();
    for (TreeNode& node : nodes_)
        node.last.reset();
    measures_ = 0;
    measure_budget_ = std::max<std::size_t>(kMinMeasureBudget, kMeasuresPerNode * nodes_.size());
    static const Node kViewport{};
    const NodeIndex v = add(&kViewport);
    nodes_[v].children.push_back(root);
    const auto extent = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, kMaxLength) : 0.0f; };
    const Known size{extent(viewport.x), extent(viewport.y)};
    compute_node(v, size, Available{AvailableSpace::definite(*size.width), AvailableSpace::definite(*size.height)},
                 size, true);
    nodes_.pop_back();
}

LayoutTree::Box LayoutTree::resolve_box(const Node& style, Known cb) const {
    Box box;
    const auto side = [&](Val v, bool allow_negative) {
        const float r = resolve(v, cb.width, scale_).value_or(0.0f);
        return allow_negative ? r : std::max(r, 0.0f);
    };
    const auto sides = [&](const UiRect& r, bool allow_negative) {
        return BorderRect{side(r.left, allow_negative), side(r.right, allow_negative), side(r.top, allow_negative),
                          side(r.bottom, allow_negative)};
    };
    box.margin = sides(style.margin, true);
    box.padding = sides(style.padding, false);
    // Border widths are whole physical pixels, as browsers draw them: rounded down, and a thin one to one pixel.
    const auto snap = [](float w) { return w > 0.0f && w < 1.0f ? 1.0f : std::floor(w); };
    const BorderRect border = sides(style.border, false);
    box.border = BorderRect{snap(border.left), snap(border.right), snap(border.top), snap(border.bottom)};
    box.size = {resolve_size(style.width, cb.width, scale_), resolve_size(style.height, cb.height, scale_)};
    box.min = {resolve_size(style.min_width, cb.width, scale_), resolve_size(style.min_height, cb.height, scale_)};
    box.max = {resolve_size(style.max_width, cb.width, scale_), resolve_size(style.max_height, cb.height, scale_)};
    const glm::vec2 pb = box.padding_border();
    for (int a = 0; a < 2; ++a)
        if (auto s = box.size.get(a))
            box.size.set(a, std::max(clamp_size(*s, box.min.get(a), box.max.get(a)), pb[a]));
    return box;
}

glm::vec2 LayoutTree::compute_node(NodeIndex n, Known known, Available available, Known cb, bool perform,
                                   int content_axis, int unclamped_axis, int wanted_axis) {
    TreeNode& node = nodes_[n];
    const Node& style = *node.style;
    if (style.display == Display::None) {
        if (perform)
            hide_subtree(n);
        baseline_ = 0.0f;
        return glm::vec2(0.0f);
    }
    Box box = resolve_box(style, cb);
    if (unclamped_axis == 0 || unclamped_axis == 1) {
        const int a = unclamped_axis;
        const std::optional<float> size = resolve_size(a == 0 ? style.width : style.height, cb.get(a), scale_);
        box.size.set(a, size ? std::optional<float>(std::max(*size, box.padding_border()[a])) : std::nullopt);
        box.min.set(a, std::nullopt);
        box.max.set(a, std::nullopt);
    }
    if (content_axis == 0 || content_axis == 1)
        box.size.set(content_axis, std::nullopt);
    // A size the style fixes counts as known.
    for (int a = 0; a < 2; ++a)
        if (!known.get(a) && box.size.get(a))
            known.set(a, box.size.get(a));
    // Requests that cannot change the result share one cache entry, so that the few distinct questions a parent
    // asks of each child stay few at every depth (layout time stays polynomial in the tree's depth): an axis whose
    // size is known offers exactly that size; a content or unclamped request on an axis without a style size or
    // limits is a plain one; and the containing block counts only on axes the node resolves percentages against.
    for (int a = 0; a < 2; ++a)
        if (auto k = known.get(a))
            available.set(a, AvailableSpace::definite(*k));
    if (content_axis == 0 || content_axis == 1) {
        const Val size = content_axis == 0 ? style.width : style.height;
        if (!resolve_size(size, cb.get(content_axis), scale_))
            content_axis = -1;
    }
    if (unclamped_axis == 0 || unclamped_axis == 1) {
        const int a = unclamped_axis;
        const Node& st = style;
        if (!resolve_size(a == 0 ? st.min_width : st.min_height, cb.get(a), scale_) &&
            !resolve_size(a == 0 ? st.max_width : st.max_height, cb.get(a), scale_))
            unclamped_axis = -1;
    }
    const auto percent = [](Val v) { return v.kind == Val::Kind::Percent; };
    const auto rect_percent = [&](const UiRect& r) {
        return percent(r.left) || percent(r.right) || percent(r.top) || percent(r.bottom);
    };
    Known cb_key = cb;
    if (!percent(style.width) && !percent(style.min_width) && !percent(style.max_width) &&
        !rect_percent(style.margin) && !rect_percent(style.padding) && !rect_percent(style.border))
        cb_key.width = std::nullopt;
    if (!percent(style.height) && !percent(style.min_height) && !percent(style.max_height))
        cb_key.height = std::nullopt;
    if (!perform && (wanted_axis == 0 || wanted_axis == 1) && known.get(wanted_axis)) {
        glm::vec2 size(0.0f);
        size[wanted_axis] = *known.get(wanted_axis);
        baseline_ = 0.0f;
        return size;
    }
    CacheKey key{n, known, available, cb_key, content_axis, unclamped_axis, -1};
    if (!perform) {
        // An answer with both axes serves a request for one.
        auto hit = cache_.find(key);
        if (hit == cache_.end() && wanted_axis != -1) {
            key.wanted_axis = wanted_axis;
            hit = cache_.find(key);
        }
        if (hit != cache_.end()) {
            baseline_ = hit->second.baseline;
            return hit->second.size;
        }
        key.wanted_axis = wanted_axis;
        // Past the budget, a node measured before answers every new question with its last answer: a tree built to
        // make layout ask exponentially many distinct questions gets an approximate layout in bounded time.
        if (measures_ >= measure_budget_ && nodes_[n].last) {
            if (!budget_logged_) {
                budget_logged_ = true;
                log::warn("engine::ui", "ui layout work budget spent; further sizes reuse earlier answers",
                          {{"nodes", nodes_.size()}, {"measures", measures_}});
            }
            baseline_ = nodes_[n].last->baseline;
            return nodes_[n].last->size;
        }
        ++measures_;
    }

    glm::vec2 size;
    if (node.measure)
        size = layout_leaf(n, known, available, box, perform);
    else if (style.display == Display::Grid)
        size = layout_grid(n, known, available, box, perform, perform ? -1 : wanted_axis);
    else
        size = layout_flex(n, known, available, box, perform, perform ? -1 : wanted_axis);

    if (!perform) {
        cache_.insert_or_assign(key, CacheValue{size, baseline_});
        // Answers on one axis update that axis only; any answer at all stops the node computing past the budget.
        CacheValue& last = nodes_[n].last ? *nodes_[n].last : nodes_[n].last.emplace();
        if (wanted_axis == 0 || wanted_axis == 1) {
            last.size[wanted_axis] = size[wanted_axis];
        } else {
            last.size = size;
            last.baseline = baseline_;
        }
    }
    return size;
}

glm::vec2 LayoutTree::layout_leaf(NodeIndex n, Known known, Available available, const Box& box, bool perform) {
    const glm::vec2 pb = box.padding_border();
    std::optional<float> content_w, content_h;
    if (known.width)
        content_w = std::max(*known.width - pb.x, 0.0f);
    if (known.height)
        content_h = std::max(*known.height - pb.y, 0.0f);
    const AvailableSpace avail_w = shrink(available.width, pb.x);
    const AvailableSpace avail_h = shrink(available.height, pb.y);

    const MeasureFn& measure = nodes_[n].measure;
    // A measure's answer as a usable size: finite, not negative, no larger than layout works with.
    const auto measured = [&] {
        glm::vec2 v = measure(content_w, content_h, avail_w, avail_h);
        for (int a = 0; a < 2; ++a)
            v[a] = std::isfinite(v[a]) ? std::clamp(v[a], 0.0f, kMaxLength) : 0.0f;
        return v;
    };
    glm::vec2 content = measured();
    glm::vec2 size;
    size.x = known.width ? *known.width : std::max(clamp_size(content.x + pb.x, box.min.width, box.max.width), pb.x);
    // A width the limits changed changes how the content wraps.
    if (!known.width && size.x - pb.x != content.x) {
        content_w = size.x - pb.x;
        content = measured();
    }
    size.y =
        known.height ? *known.height : std::max(clamp_size(content.y + pb.y, box.min.height, box.max.height), pb.y);

    if (perform) {
        layout_flex(n, Known{size.x, size.y},
                    Available{AvailableSpace::definite(size.x), AvailableSpace::definite(size.y)}, box, true, -1);
        LayoutOutput& out = nodes_[n].output;
        out.content_size = glm::max(out.content_size, content + pb);
    }
    baseline_ = size.y;
    return size;
}

glm::vec2 LayoutTree::layout_flex(NodeIndex n, Known known, Available available, const Box& box, bool perform,
                                  int wanted_axis) {
    const Node& s = *nodes_[n].style;
    const bool row = s.flex_direction == FlexDirection::Row || s.flex_direction == FlexDirection::RowReverse;
    const bool reversed =
        s.flex_direction == FlexDirection::RowReverse || s.flex_direction == FlexDirection::ColumnReverse;
    const bool wrap_reverse = s.flex_wrap == FlexWrap::WrapReverse;
    const int m = row ? 0 : 1;
    const int c = 1 - m;
    const glm::vec2 pb = box.padding_border();

    Known inner;
    for (int a = 0; a < 2; ++a)
        if (auto k = known.get(a))
            inner.set(a, std::max(*k - pb[a], 0.0f));
    const Available inner_avail{shrink(available.width, pb.x), shrink(available.height, pb.y)};
    const auto inner_limit = [&](std::optional<float> v, int a) -> std::optional<float> {
        if (!v)
            return std::nullopt;
        return std::max(*v - pb[a], 0.0f);
    };
    const float gap_main = std::max(resolve(row ? s.column_gap : s.row_gap, inner.get(m), scale_).value_or(0.0f), 0.0f);
    const float gap_cross =
        std::max(resolve(row ? s.row_gap : s.column_gap, inner.get(c), scale_).value_or(0.0f), 0.0f);

    std::vector<FlexItem> items;
    for (NodeIndex child : nodes_[n].children) {
        const Node& cs = *nodes_[child].style;
        if (cs.display == Display::None) {
            if (perform)
                hide_subtree(child);
            continue;
        }
        if (cs.position_type == PositionType::Absolute)
            continue;
        FlexItem item;
        item.node = child;
        item.box = resolve_box(cs, inner);
        item.place = cross_place(cs.align_self, s.align_items, wrap_reverse);
        item.grow = finite_factor(cs.flex_grow);
        item.shrink = finite_factor(cs.flex_shrink);
        items.push_back(item);
    }

    const auto margins = [](const FlexItem& it, int a) { return sum_of(it.box.margin, a); };
    const auto measure = [&](const FlexItem& it, std::optional<float> main, std::optional<float> cross,
                             AvailableSpace avail_main, AvailableSpace avail_cross) {
        Known k;
        k.set(m, main);
        k.set(c, cross);
        Available av;
        av.set(m, avail_main);
        av.set(c, avail_cross);
        return compute_node(it.node, k, av, inner, false, -1, -1, c);
    };
    const auto item_cross_avail = [&](const FlexItem& it) { return shrink(inner_avail.get(c), margins(it, c)); };
    // The cross size a stretched item will have when the container's cross size is known already.
    const auto stretched_cross = [&](const FlexItem& it) -> std::optional<float> {
        if (it.box.size.get(c) || it.place != Place::Stretch || !inner.get(c) || s.flex_wrap != FlexWrap::NoWrap)
            return std::nullopt;
        return std::max(clamp_size(*inner.get(c) - margins(it, c), it.box.min.get(c), it.box.max.get(c)),
                        it.box.padding_border()[c]);
    };
    // The automatic minimum of an item whose content is visible: no smaller than its content allows.
    const auto min_of = [&](FlexItem& it) {
        if (!it.min_resolved) {
            it.min_resolved = true;
            if (it.min_auto) {
                Known k;
                k.set(c, stretched_cross(it));
                Available av;
                av.set(m, AvailableSpace::min_content());
                av.set(c, item_cross_avail(it));
                float content = compute_node(it.node, k, av, inner, false, m, -1, m)[m];
                if (auto specified = it.box.size.get(m))
                    content = std::min(content, *specified);
                it.min_main = std::max(it.min_main, std::min(content, it.max_main));
            }
        }
        return it.min_main;
    };

    // Base and hypothetical main sizes. The base size ignores the item's min and max sizes; only the hypothetical
    // size is clamped. Neither is below the item's padding and border.
    for (FlexItem& it : items) {
        const Node& cs = *nodes_[it.node].style;
        std::optional<float> basis = resolve_size(cs.flex_basis, inner.get(m), scale_);
        if (!basis)
            basis = resolve_size(m == 0 ? cs.width : cs.height, inner.get(m), scale_);
        if (!basis) {
            Known k;
            k.set(c, stretched_cross(it));
            Available av;
            av.set(m, AvailableSpace::max_content());
            av.set(c, item_cross_avail(it));
            basis = compute_node(it.node, k, av, inner, false, -1, m, m)[m];
        }
        const float pbm = it.box.padding_border()[m];
        it.basis = std::max(*basis, pbm);
        it.min_main = std::max(it.box.min.get(m).value_or(0.0f), pbm);
        it.max_main = it.box.max.get(m).value_or(kInf);
        // Scroll containers (hidden or scroll on either axis) have no automatic minimum; clipping keeps it.
        const auto scrolls = [](OverflowAxis o) { return o == OverflowAxis::Hidden || o == OverflowAxis::Scroll; };
        it.min_auto = !it.box.min.get(m) && !scrolls(cs.overflow.x) && !scrolls(cs.overflow.y);
        it.hyp_main = std::max(clamp_size(it.basis, it.min_main, it.max_main), pbm);
    }

    // A row container without a width takes its width from its items' contributions: each item's content or
    // preferred width, whichever is larger, kept at its base size when it cannot grow (as a maximum) or shrink
    // (as a minimum), within its min and max widths. Side by side on one line, the largest when lines wrap (at
    // min-content); side by side at max-content; between the two to fit the room offered.
    std::optional<float> own_max_main = inner_limit(box.max.get(m), m);
    std::optional<float> intrinsic_main;
    if (!inner.get(m) && m == 0) {
        const auto contribution = [&](FlexItem& it, AvailableSpace::Kind kind) {
            Known k;
            k.set(c, stretched_cross(it));
            Available av;
            av.set(m, kind == AvailableSpace::Kind::MinContent ? AvailableSpace::min_content()
                                                               : AvailableSpace::max_content());
            av.set(c, item_cross_avail(it));
            float size = compute_node(it.node, k, av, inner, false, m, -1, m)[m];
            if (auto preferred = it.box.size.get(m))
                size = std::max(size, *preferred);
            if (it.grow == 0.0f)
                size = std::min(size, it.basis);
            if (it.shrink == 0.0f)
                size = std::max(size, it.basis);
            return std::max(clamp_size(size, it.min_main, it.max_main), it.box.padding_border()[m]) + margins(it, m);
        };
        const bool wraps = s.flex_wrap != FlexWrap::NoWrap;
        const float gaps = items.empty() ? 0.0f : gap_main * static_cast<float>(items.size() - 1);
        float min_content = wraps ? 0.0f : gaps;
        float max_content = gaps;
        const AvailableSpace offered = inner_avail.get(m);
        for (FlexItem& it : items) {
            if (offered.kind != AvailableSpace::Kind::MaxContent) {
                const float v = contribution(it, AvailableSpace::Kind::MinContent);
                min_content = wraps ? std::max(min_content, v) : min_content + v;
            }
            if (offered.kind != AvailableSpace::Kind::MinContent)
                max_content += contribution(it, AvailableSpace::Kind::MaxContent);
        }
        float v = offered.kind == AvailableSpace::Kind::MinContent ? min_content
                  : offered.kind == AvailableSpace::Kind::MaxContent
                      ? max_content
                      : std::min(max_content, std::max(min_content, offered.value));
        intrinsic_main = std::max(clamp_size(v, inner_limit(box.min.get(m), m), own_max_main), 0.0f);
    }

    // Lines.
    struct Line {
        std::size_t begin = 0;
        std::size_t end = 0;
        float cross = 0.0f;
        float offset = 0.0f;
        float baseline = 0.0f;
    };
    float line_limit = inner.get(m)                       ? *inner.get(m)
                       : intrinsic_main                   ? *intrinsic_main
                       : inner_avail.get(m).is_definite() ? inner_avail.get(m).value
                                                          : kInf;
    if (!inner.get(m) && own_max_main)
        line_limit = std::min(line_limit, *own_max_main);
    std::vector<Line> lines;
    if (s.flex_wrap == FlexWrap::NoWrap || items.empty()) {
        lines.push_back(Line{0, items.size()});
    } else {
        Line line;
        float used = 0.0f;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const float outer = items[i].hyp_main + margins(items[i], m);
            if (i > line.begin && used + gap_main + outer > line_limit + kEpsilon) {
                line.end = i;
                lines.push_back(line);
                line = Line{i, i};
                used = outer;
            } else {
                used += (i > line.begin ? gap_main : 0.0f) + outer;
            }
        }
        line.end = items.size();
        lines.push_back(line);
    }
    const auto line_gaps = [&](const Line& l) {
        return l.end > l.begin ? gap_main * static_cast<float>(l.end - l.begin - 1) : 0.0f;
    };

    // The container's inner main size. A column's height is that of its longest line.
    float inner_main = 0.0f;
    if (inner.get(m)) {
        inner_main = *inner.get(m);
    } else if (intrinsic_main) {
        inner_main = *intrinsic_main;
    } else {
        for (const Line& l : lines) {
            float sum = line_gaps(l);
            for (std::size_t i = l.begin; i < l.end; ++i)
                sum += items[i].hyp_main + margins(items[i], m);
            inner_main = std::max(inner_main, sum);
        }
        inner_main = std::max(clamp_size(inner_main, inner_limit(box.min.get(m), m), own_max_main), 0.0f);
    }
    if (!perform && wanted_axis == m) {
        glm::vec2 size(0.0f);
        size[m] = known.get(m) ? *known.get(m) : inner_main + pb[m];
        baseline_ = 0.0f;
        return size;
    }

    // Growing and shrinking, line by line. Shrinking weighs each item's base size without padding and border.
    const auto inner_basis = [&](const FlexItem& it) { return it.basis - it.box.padding_border()[m]; };
    for (const Line& l : lines) {
        const float gaps = line_gaps(l);
        float sum_hyp = 0.0f;
        for (std::size_t i = l.begin; i < l.end; ++i)
            sum_hyp += items[i].hyp_main + margins(items[i], m);
        const bool growing = sum_hyp + gaps < inner_main;
        for (std::size_t i = l.begin; i < l.end; ++i) {
            FlexItem& it = items[i];
            it.target = it.hyp_main;
            const float factor = growing ? it.grow : it.shrink;
            it.frozen = factor == 0.0f || (growing && it.basis > it.hyp_main) || (!growing && it.basis < it.hyp_main);
        }
        const auto free_space = [&]() {
            float used = gaps;
            for (std::size_t i = l.begin; i < l.end; ++i)
                used += (items[i].frozen ? items[i].target : items[i].basis) + margins(items[i], m);
            return inner_main - used;
        };
        const float initial_free = free_space();
        for (std::size_t round = 0; round <= l.end - l.begin; ++round) {
            float remaining = free_space();
            float sum_grow = 0.0f, sum_scaled = 0.0f;
            bool any = false;
            for (std::size_t i = l.begin; i < l.end; ++i) {
                if (items[i].frozen)
                    continue;
                any = true;
                sum_grow += items[i].grow;
                sum_scaled += items[i].shrink * inner_basis(items[i]);
            }
            if (!any)
                break;
            if (growing && sum_grow < 1.0f && std::abs(initial_free * sum_grow) < std::abs(remaining))
                remaining = initial_free * sum_grow;
            float total_violation = 0.0f;
            for (std::size_t i = l.begin; i < l.end; ++i) {
                FlexItem& it = items[i];
                if (it.frozen)
                    continue;
                if (growing)
                    it.target = it.basis + (sum_grow > 0.0f ? remaining * it.grow / sum_grow : 0.0f);
                else
                    it.target =
                        it.basis + (sum_scaled > 0.0f ? remaining * it.shrink * inner_basis(it) / sum_scaled : 0.0f);
                const float clamped =
                    std::max(clamp_size(it.target, min_of(it), it.max_main), it.box.padding_border()[m]);
                it.violation = clamped - it.target;
                it.target = clamped;
                total_violation += it.violation;
            }
            for (std::size_t i = l.begin; i < l.end; ++i) {
                FlexItem& it = items[i];
                if (it.frozen)
                    continue;
                if (total_violation == 0.0f || (total_violation > 0.0f && it.violation > 0.0f) ||
                    (total_violation < 0.0f && it.violation < 0.0f))
                    it.frozen = true;
            }
        }
    }

    // Cross sizes of items and lines.
    // Only rows align baselines (a column's items' baselines run along its main axis).
    const auto on_baseline = [&](const FlexItem& it) { return m == 0 && it.place == Place::Baseline; };
    for (FlexItem& it : items) {
        it.hyp_cross =
            measure(it, it.target, std::nullopt, AvailableSpace::definite(it.target), item_cross_avail(it))[c];
        if (on_baseline(it)) {
            compute_node(it.node, Known{it.target, it.hyp_cross},
                         Available{AvailableSpace::definite(it.target), AvailableSpace::definite(it.hyp_cross)}, inner,
                         false);
            it.baseline = it.box.margin.top + baseline_;
        }
    }
    const std::optional<float> own_min_cross = inner_limit(box.min.get(c), c);
    const std::optional<float> own_max_cross = inner_limit(box.max.get(c), c);
    for (Line& l : lines) {
        float descent = 0.0f;
        for (std::size_t i = l.begin; i < l.end; ++i) {
            const float outer = items[i].hyp_cross + margins(items[i], c);
            if (on_baseline(items[i])) {
                l.baseline = std::max(l.baseline, items[i].baseline);
                descent = std::max(descent, outer - items[i].baseline);
            } else {
                l.cross = std::max(l.cross, outer);
            }
        }
        l.cross = std::max(l.cross, l.baseline + descent);
        if (s.flex_wrap == FlexWrap::NoWrap && inner.get(c)) {
            l.cross = *inner.get(c);
            continue;
        }
        if (s.flex_wrap == FlexWrap::NoWrap)
            l.cross = clamp_size(l.cross, own_min_cross, own_max_cross);
    }
    const float cross_gaps = gap_cross * static_cast<float>(lines.size() - 1);
    float inner_cross = 0.0f;
    if (inner.get(c)) {
        inner_cross = *inner.get(c);
    } else {
        for (const Line& l : lines)
            inner_cross += l.cross;
        inner_cross = std::max(clamp_size(inner_cross + cross_gaps, own_min_cross, own_max_cross), 0.0f);
    }
    if (s.flex_wrap != FlexWrap::NoWrap) {
        float used = cross_gaps;
        for (const Line& l : lines)
            used += l.cross;
        const float free = inner_cross - used;
        const Spread spread = align_content_spread(s.align_content, wrap_reverse);
        if (spread == Spread::Stretch && free > 0.0f)
            for (Line& l : lines)
                l.cross += free / static_cast<float>(lines.size());
        const Distribution d = distribute(spread, spread == Spread::Stretch ? 0.0f : free, lines.size());
        float offset = d.start;
        for (Line& l : lines) {
            l.offset = offset;
            offset += l.cross + gap_cross + d.between;
        }
    }

    // Final cross sizes and positions.
    const Spread justify = justify_spread(s.justify_content, reversed);
    for (const Line& l : lines) {
        float used = line_gaps(l);
        for (std::size_t i = l.begin; i < l.end; ++i) {
            FlexItem& it = items[i];
            if (it.place == Place::Stretch && !it.box.size.get(c))
                it.cross = std::max(clamp_size(l.cross - margins(it, c), it.box.min.get(c), it.box.max.get(c)),
                                    it.box.padding_border()[c]);
            else
                it.cross = it.hyp_cross;
            used += it.target + margins(it, m);
        }
        const Distribution d = distribute(justify, inner_main - used, l.end - l.begin);
        float pos = d.start;
        for (std::size_t i = l.begin; i < l.end; ++i) {
            FlexItem& it = items[i];
            const float lead = reversed ? end_of(it.box.margin, m) : start_of(it.box.margin, m);
            const float trail = reversed ? start_of(it.box.margin, m) : end_of(it.box.margin, m);
            float main_pos = pos + lead;
            pos = main_pos + it.target + trail + gap_main + d.between;
            if (reversed)
                main_pos = inner_main - main_pos - it.target;

            const float outer_cross = it.cross + margins(it, c);
            float cross_pos =
                l.offset + (on_baseline(it) ? l.baseline - it.baseline : place_offset(it.place, l.cross - outer_cross));
            if (wrap_reverse)
                cross_pos = inner_cross - cross_pos - outer_cross;
            cross_pos += start_of(it.box.margin, c);
            it.position[m] = main_pos;
            it.position[c] = cross_pos;
        }
    }

    glm::vec2 size;
    size[m] = known.get(m) ? *known.get(m) : inner_main + pb[m];
    size[c] = known.get(c) ? *known.get(c) : inner_cross + pb[c];
    Known final_inner;
    final_inner.set(m, inner_main);
    final_inner.set(c, inner_cross);

    // The container's first baseline: its first item's (in a row, its first item on the baseline), or its bottom
    // border edge when it has no items.
    float own_baseline = size.y;
    const FlexItem* first = nullptr;
    for (const FlexItem& it : items) {
        if (!first)
            first = &it;
        if (on_baseline(it)) {
            first = &it;
            break;
        }
    }
    if (first) {
        float item_baseline = first->baseline - first->box.margin.top;
        if (!on_baseline(*first)) {
            glm::vec2 item_size;
            item_size[m] = first->target;
            item_size[c] = first->cross;
            compute_node(first->node, Known{item_size.x, item_size.y},
                         Available{AvailableSpace::definite(item_size.x), AvailableSpace::definite(item_size.y)},
                         final_inner, false);
            item_baseline = baseline_;
        }
        own_baseline = box.border.top + box.padding.top + first->position.y + item_baseline;
    }
    if (!perform) {
        baseline_ = own_baseline;
        return size;
    }
    for (const FlexItem& it : items) {
        const Node& cs = *nodes_[it.node].style;
        glm::vec2 item_size;
        item_size[m] = it.target;
        item_size[c] = it.cross;
        compute_node(it.node, Known{item_size.x, item_size.y},
                     Available{AvailableSpace::definite(item_size.x), AvailableSpace::definite(item_size.y)},
                     final_inner, true);
        // Relative insets move the item without moving its neighbours.
        glm::vec2 shift(0.0f);
        if (auto left = resolve(cs.left, final_inner.width, scale_))
            shift.x = *left;
        else if (auto right = resolve(cs.right, final_inner.width, scale_))
            shift.x = -*right;
        if (auto top = resolve(cs.top, final_inner.height, scale_))
            shift.y = *top;
        else if (auto bottom = resolve(cs.bottom, final_inner.height, scale_))
            shift.y = -*bottom;
        nodes_[it.node].output.location = box.border.min_inset() + box.padding.min_inset() + it.position + shift;
        nodes_[it.node].margin = it.box.margin;
    }
    layout_absolute_children(n, size, box, final_inner);
    finish_node(n, size, box, glm::vec2(0.0f));
    baseline_ = own_baseline;
    return size;
}

glm::vec2 LayoutTree::layout_grid(NodeIndex n, Known known, Available available, const Box& box, bool perform,
                                  int wanted_axis) {
    const Node& s = *nodes_[n].style;
    const glm::vec2 pb = box.padding_border();
    Known inner;
    for (int a = 0; a < 2; ++a)
        if (auto k = known.get(a))
            inner.set(a, std::max(*k - pb[a], 0.0f));
    const float gap_x = std::max(resolve(s.column_gap, inner.width, scale_).value_or(0.0f), 0.0f);
    const float gap_y = std::max(resolve(s.row_gap, inner.height, scale_).value_or(0.0f), 0.0f);
    (void)available;

    std::vector<NodeIndex> items;
    for (NodeIndex child : nodes_[n].children) {
        const Node& cs = *nodes_[child].style;
        if (cs.display == Display::None) {
            if (perform)
                hide_subtree(child);
            continue;
        }
        if (cs.position_type == PositionType::Relative)
            items.push_back(child);
    }

    // Automatic placement, one cell per item.
    const std::vector<GridTrack> template_cols = expand_tracks(s.grid_template_columns);
    const std::vector<GridTrack> template_rows = expand_tracks(s.grid_template_rows);
    const std::size_t count = items.size();
    std::size_t ncols = 0, nrows = 0;
    std::vector<glm::uvec2> cells(count);
    if (s.grid_auto_flow == GridAutoFlow::Row) {
        ncols = std::max<std::size_t>(template_cols.size(), 1);
        nrows = std::max(template_rows.size(), (count + ncols - 1) / ncols);
        for (std::size_t k = 0; k < count; ++k)
            cells[k] = glm::uvec2(k % ncols, k / ncols);
    } else {
        nrows = std::max<std::size_t>(template_rows.size(), 1);
        ncols = std::max(template_cols.size(), (count + nrows - 1) / nrows);
        for (std::size_t k = 0; k < count; ++k)
            cells[k] = glm::uvec2(k / nrows, k % nrows);
    }

    const auto size_tracks = [&](std::size_t track_count, const std::vector<GridTrack>& explicit_tracks,
                                 const std::vector<GridTrack>& auto_tracks, std::optional<float> inner_size, float gap,
                                 auto&& contribution) {
        std::vector<float> sizes(track_count, 0.0f);
        std::vector<bool> automatic(track_count, false);
        for (std::size_t t = 0; t < track_count; ++t) {
            const GridTrack track = track_at(explicit_tracks, auto_tracks, t);
            if (track.kind == GridTrack::Kind::Px && std::isfinite(track.value))
                sizes[t] = std::max(clamp_length(track.value * scale_), 0.0f);
            else
                automatic[t] = true;
        }
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t t = contribution.track(k);
            if (automatic[t])
                sizes[t] = std::max(sizes[t], contribution.size(k));
        }
        // Automatic tracks share the room the container has left.
        const std::size_t autos = static_cast<std::size_t>(std::count(automatic.begin(), automatic.end(), true));
        if (inner_size && autos > 0) {
            float used = track_count > 0 ? gap * static_cast<float>(track_count - 1) : 0.0f;
            for (float v : sizes)
                used += v;
            const float free = *inner_size - used;
            if (free > 0.0f)
                for (std::size_t t = 0; t < track_count; ++t)
                    if (automatic[t])
                        sizes[t] += free / static_cast<float>(autos);
        }
        return sizes;
    };

    // Items resolve percentages against their grid area: while tracks are sized, against the fixed tracks only
    // (percentages of automatic tracks count as automatic).
    const auto fixed_size = [&](const std::vector<GridTrack>& explicit_tracks,
                                const std::vector<GridTrack>& auto_tracks, std::size_t index) -> std::optional<float> {
        const GridTrack track = track_at(explicit_tracks, auto_tracks, index);
        if (track.kind == GridTrack::Kind::Px && std::isfinite(track.value))
            return std::max(clamp_length(track.value * scale_), 0.0f);
        return std::nullopt;
    };
    std::vector<Known> areas(count);
    std::vector<Box> boxes(count);
    for (std::size_t k = 0; k < count; ++k) {
        areas[k] = Known{fixed_size(template_cols, s.grid_auto_columns, cells[k].x),
                         fixed_size(template_rows, s.grid_auto_rows, cells[k].y)};
        boxes[k] = resolve_box(*nodes_[items[k]].style, areas[k]);
    }

    struct ColumnContribution {
        LayoutTree* tree;
        const std::vector<NodeIndex>& items;
        const std::vector<glm::uvec2>& cells;
        const std::vector<Box>& boxes;
        const std::vector<Known>& areas;
        std::size_t track(std::size_t k) const { return cells[k].x; }
        float size(std::size_t k) const {
            const float w = tree->compute_node(items[k], Known{}, Available{}, areas[k], false, -1, -1, 0).x;
            return w + sum_of(boxes[k].margin, 0);
        }
    };
    const std::vector<float> cols = size_tracks(ncols, template_cols, s.grid_auto_columns, inner.width, gap_x,
                                                ColumnContribution{this, items, cells, boxes, areas});
    const auto total = [](const std::vector<float>& tracks, float gap) {
        float sum = tracks.empty() ? 0.0f : gap * static_cast<float>(tracks.size() - 1);
        for (float v : tracks)
            sum += v;
        return sum;
    };
    const auto clamp_inner = [&](float v, int a) {
        const auto limit = [&](std::optional<float> l) -> std::optional<float> {
            if (!l)
                return std::nullopt;
            return std::max(*l - pb[a], 0.0f);
        };
        return clamp_size(v, limit(box.min.get(a)), limit(box.max.get(a)));
    };
    if (!perform && wanted_axis == 0) {
        baseline_ = 0.0f;
        return glm::vec2(known.width ? *known.width : clamp_inner(total(cols, gap_x), 0) + pb.x, 0.0f);
    }
    for (std::size_t k = 0; k < count; ++k) {
        areas[k].width = cols[cells[k].x];
        boxes[k] = resolve_box(*nodes_[items[k]].style, areas[k]);
    }

    const Place justify = justify_items_place(s.justify_items);
    const auto item_width = [&](std::size_t k) {
        const float cell = std::max(cols[cells[k].x] - sum_of(boxes[k].margin, 0), 0.0f);
        if (auto w = boxes[k].size.width)
            return *w;
        if (justify == Place::Stretch)
            return std::max(clamp_size(cell, boxes[k].min.width, boxes[k].max.width), boxes[k].padding_border().x);
        const float content =
            compute_node(items[k], Known{}, Available{AvailableSpace::definite(cell), AvailableSpace::max_content()},
                         areas[k], false, -1, -1, 0)
                .x;
        return std::min(content, std::max(cell, boxes[k].padding_border().x));
    };
    std::vector<float> widths(count);
    for (std::size_t k = 0; k < count; ++k)
        widths[k] = item_width(k);

    struct RowContribution {
        LayoutTree* tree;
        const std::vector<NodeIndex>& items;
        const std::vector<glm::uvec2>& cells;
        const std::vector<Box>& boxes;
        const std::vector<float>& widths;
        const std::vector<Known>& areas;
        std::size_t track(std::size_t k) const { return cells[k].y; }
        float size(std::size_t k) const {
            const float h = tree->compute_node(items[k], Known{widths[k], std::nullopt},
                                               Available{AvailableSpace::definite(widths[k]), AvailableSpace{}},
                                               areas[k], false, -1, -1, 1)
                                .y;
            return h + sum_of(boxes[k].margin, 1);
        }
    };
    const std::vector<float> rows = size_tracks(nrows, template_rows, s.grid_auto_rows, inner.height, gap_y,
                                                RowContribution{this, items, cells, boxes, widths, areas});

    glm::vec2 inner_size;
    inner_size.x = inner.width ? *inner.width : total(cols, gap_x);
    inner_size.y = inner.height ? *inner.height : total(rows, gap_y);
    for (int a = 0; a < 2; ++a)
        if (!known.get(a))
            inner_size[a] = clamp_inner(inner_size[a], a);
    const glm::vec2 size(known.width ? *known.width : inner_size.x + pb.x,
                         known.height ? *known.height : inner_size.y + pb.y);

    std::vector<float> col_start(ncols, 0.0f), row_start(nrows, 0.0f);
    for (std::size_t t = 1; t < ncols; ++t)
        col_start[t] = col_start[t - 1] + cols[t - 1] + gap_x;
    for (std::size_t t = 1; t < nrows; ++t)
        row_start[t] = row_start[t - 1] + rows[t - 1] + gap_y;
    // Items on a row's baseline share the lowest baseline among them.
    std::vector<float> heights(count, 0.0f), item_baselines(count, 0.0f), baselines(count, 0.0f),
        row_baseline(nrows, 0.0f);
    for (std::size_t k = 0; k < count; ++k) {
        const Node& cs = *nodes_[items[k]].style;
        const glm::vec2 cell(cols[cells[k].x], rows[cells[k].y]);
        const Known cell_block{cell.x, cell.y};
        const Box b = resolve_box(cs, cell_block);
        const float w = widths[k];
        const Place vertical = cross_place(cs.align_self, s.align_items, false);
        float h = 0.0f;
        if (auto style_h = b.size.height)
            h = *style_h;
        else if (vertical == Place::Stretch)
            h = std::max(clamp_size(cell.y - sum_of(b.margin, 1), b.min.height, b.max.height), b.padding_border().y);
        else
            h = compute_node(items[k], Known{w, std::nullopt},
                             Available{AvailableSpace::definite(w), AvailableSpace::definite(cell.y)}, cell_block,
                             false, -1, -1, 1)
                    .y;
        heights[k] = h;
        compute_node(items[k], Known{w, h}, Available{AvailableSpace::definite(w), AvailableSpace::definite(h)},
                     cell_block, perform);
        item_baselines[k] = baseline_;
        if (vertical == Place::Baseline) {
            baselines[k] = b.margin.top + baseline_;
            row_baseline[cells[k].y] = std::max(row_baseline[cells[k].y], baselines[k]);
        }
    }
    const auto offset_y = [&](std::size_t k, const Box& b) {
        const Place vertical = cross_place(nodes_[items[k]].style->align_self, s.align_items, false);
        return vertical == Place::Baseline
                   ? row_baseline[cells[k].y] - baselines[k]
                   : place_offset(vertical, rows[cells[k].y] - heights[k] - sum_of(b.margin, 1));
    };
    // The grid's first baseline: its first item's, or its bottom border edge when it has no items.
    float own_baseline = size.y;
    if (count > 0) {
        const Box b = resolve_box(*nodes_[items[0]].style, Known{cols[cells[0].x], rows[cells[0].y]});
        own_baseline = box.border.top + box.padding.top + row_start[cells[0].y] + offset_y(0, b) + b.margin.top +
                       item_baselines[0];
    }
    if (!perform) {
        baseline_ = own_baseline;
        return size;
    }
    for (std::size_t k = 0; k < count; ++k) {
        const Node& cs = *nodes_[items[k]].style;
        const glm::vec2 cell(cols[cells[k].x], rows[cells[k].y]);
        const Box b = resolve_box(cs, Known{cell.x, cell.y});
        const float w = widths[k];
        const glm::vec2 offset(place_offset(justify, cell.x - w - sum_of(b.margin, 0)), offset_y(k, b));
        glm::vec2 shift(0.0f);
        if (auto left = resolve(cs.left, cell.x, scale_))
            shift.x = *left;
        else if (auto right = resolve(cs.right, cell.x, scale_))
            shift.x = -*right;
        if (auto top = resolve(cs.top, cell.y, scale_))
            shift.y = *top;
        else if (auto bottom = resolve(cs.bottom, cell.y, scale_))
            shift.y = -*bottom;
        nodes_[items[k]].output.location = box.border.min_inset() + box.padding.min_inset() +
                                           glm::vec2(col_start[cells[k].x], row_start[cells[k].y]) + offset +
                                           b.margin.min_inset() + shift;
        nodes_[items[k]].margin = b.margin;
    }
    layout_absolute_children(n, size, box, Known{inner_size.x, inner_size.y});
    finish_node(n, size, box, glm::vec2(0.0f));
    baseline_ = own_baseline;
    return size;
}

void LayoutTree::layout_absolute_children(NodeIndex n, glm::vec2 size, const Box& box, Known inner) {
    const Node& s = *nodes_[n].style;
    const glm::vec2 padding_box = glm::max(size - box.border.sum(), glm::vec2(0.0f));
    const Known cb{padding_box.x, padding_box.y};
    const bool row = s.flex_direction == FlexDirection::Row || s.flex_direction == FlexDirection::RowReverse;
    const bool reversed =
        s.flex_direction == FlexDirection::RowReverse || s.flex_direction == FlexDirection::ColumnReverse;
    const glm::vec2 content_origin = box.border.min_inset() + box.padding.min_inset();
    const glm::vec2 content_size(inner.width.value_or(0.0f), inner.height.value_or(0.0f));

    for (NodeIndex child : nodes_[n].children) {
        const Node& cs = *nodes_[child].style;
        if (cs.display == Display::None || cs.position_type != PositionType::Absolute)
            continue;
        const Box b = resolve_box(cs, cb);
        const std::optional<float> inset_start[2] = {resolve(cs.left, cb.width, scale_),
                                                     resolve(cs.top, cb.height, scale_)};
        const std::optional<float> inset_end[2] = {resolve(cs.right, cb.width, scale_),
                                                   resolve(cs.bottom, cb.height, scale_)};
        Known k = b.size;
        Available av;
        for (int a = 0; a < 2; ++a) {
            const float room =
                padding_box[a] - inset_start[a].value_or(0.0f) - inset_end[a].value_or(0.0f) - sum_of(b.margin, a);
            if (!k.get(a) && inset_start[a] && inset_end[a])
                k.set(a, std::max(clamp_size(std::max(room, 0.0f), b.min.get(a), b.max.get(a)), b.padding_border()[a]));
            av.set(a, AvailableSpace::definite(std::max(room, 0.0f)));
        }
        glm::vec2 child_size(k.width.value_or(0.0f), k.height.value_or(0.0f));
        if (!k.width || !k.height)
            child_size = compute_node(child, k, av, cb, false);
        compute_node(child, Known{child_size.x, child_size.y},
                     Available{AvailableSpace::definite(child_size.x), AvailableSpace::definite(child_size.y)}, cb,
                     true);

        glm::vec2 location;
        for (int a = 0; a < 2; ++a) {
            const float outer = child_size[a] + sum_of(b.margin, a);
            if (inset_start[a]) {
                location[a] = start_of(box.border, a) + *inset_start[a] + start_of(b.margin, a);
            } else if (inset_end[a]) {
                location[a] =
                    start_of(box.border, a) + padding_box[a] - *inset_end[a] - child_size[a] - end_of(b.margin, a);
            } else {
                // Where it would sit as the container's only item; in a grid, aligned in the padding box as
                // the grid's items are in their cells.
                const bool main_axis = s.display == Display::Flex && (a == 0) == row;
                float offset = 0.0f;
                const float free = content_size[a] - outer;
                if (s.display == Display::Grid) {
                    const Place place = a == 0 ? justify_items_place(s.justify_items)
                                               : cross_place(cs.align_self, s.align_items, false);
                    location[a] =
                        start_of(box.border, a) + place_offset(place, padding_box[a] - outer) + start_of(b.margin, a);
                    continue;
                }
                if (s.display == Display::Flex) {
                    if (main_axis) {
                        const Spread spread = justify_spread(s.justify_content, reversed);
                        offset = distribute(spread, free, 1).start;
                        if (reversed)
                            offset = free - offset;
                    } else {
                        offset = place_offset(cross_place(cs.align_self, s.align_items, false), free);
                    }
                }
                location[a] = axis_of(content_origin, a) + offset + start_of(b.margin, a);
            }
        }
        nodes_[child].output.location = location;
        nodes_[child].margin = b.margin;
    }
}

void LayoutTree::finish_node(NodeIndex n, glm::vec2 size, const Box& box, glm::vec2 own_content) {
    TreeNode& node = nodes_[n];
    node.output.size = size;
    node.output.border = box.border;
    node.output.padding = box.padding;
    glm::vec2 reach(0.0f);
    bool any = false;
    for (NodeIndex child : node.children) {
        const TreeNode& c = nodes_[child];
        if (c.style->display == Display::None)
            continue;
        any = true;
        reach = glm::max(reach, c.output.location + c.output.size + c.margin.max_inset());
    }
    glm::vec2 content = own_content;
    if (any)
        content = glm::max(content, reach + box.padding.max_inset() + box.border.max_inset());
    node.output.content_size = content;
}

void LayoutTree::hide_subtree(NodeIndex n) {
    TreeNode& node = nodes_[n];
    node.output = LayoutOutput{};
    node.margin = BorderRect{};
    for (NodeIndex child : node.children)
        hide_subtree(child);
}

}  // namespace engine
