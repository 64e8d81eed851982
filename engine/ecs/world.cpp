#include "engine/ecs/world.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include "engine/ecs/system.hpp"
#include "engine/log/log.hpp"

namespace engine {

namespace {
constexpr std::string_view kTarget = "engine::ecs";

// A short list kept on the stack: structural changes touch a handful of components, and spawning must not
// allocate for bookkeeping.
template <class T, std::size_t N = 16>
class SmallList {
public:
    void push_back(T value) {
        if (size_ < N) {
            inline_[size_] = value;
        } else {
            if (heap_.empty())
                heap_.assign(inline_, inline_ + N);
            heap_.push_back(value);
        }
        ++size_;
    }
    T* data() { return size_ <= N ? inline_ : heap_.data(); }
    const T* begin() const { return size_ <= N ? inline_ : heap_.data(); }
    const T* end() const { return begin() + size_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    bool contains(const T& value) const { return std::find(begin(), end(), value) != end(); }

private:
    // Left uninitialised: only the first size_ entries are ever read.
    T inline_[N];
    std::vector<T> heap_;
    std::size_t size_ = 0;
};
}  // namespace

void fatal(std::string_view message) {
    log::error(kTarget, message);
    std::fprintf(stderr, "fatal: %.*s\n", static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
    std::abort();
}

CommandQueue::CommandQueue(CommandQueue&& other) noexcept
    : blocks_(std::move(other.blocks_)),
      write_(std::exchange(other.write_, 0)),
      taken_(std::exchange(other.taken_, Cursor{})),
      pending_(std::exchange(other.pending_, 0)),
      applying_(std::exchange(other.applying_, 0)) {
    other.blocks_.clear();
}

CommandQueue& CommandQueue::operator=(CommandQueue&& other) noexcept {
    if (this != &other) {
        clear();
        blocks_ = std::move(other.blocks_);
        other.blocks_.clear();
        write_ = std::exchange(other.write_, 0);
        taken_ = std::exchange(other.taken_, Cursor{});
        pending_ = std::exchange(other.pending_, 0);
        applying_ = std::exchange(other.applying_, 0);
    }
    return *this;
}

CommandQueue::~CommandQueue() {
    clear();
}

std::byte* CommandQueue::allocate_slow(std::size_t bytes) {
    // Blocks after the one being written are empty; move to the next one, growing it when the command is larger.
    if (write_ < blocks_.size() && blocks_[write_].used > 0)
        ++write_;
    if (write_ == blocks_.size())
        blocks_.emplace_back();
    Block& b = blocks_[write_];
    if (b.capacity < bytes) {
        b.capacity = std::max(kBlockBytes, bytes);
        b.data = std::make_unique_for_overwrite<std::byte[]>(b.capacity);
    }
    b.used = bytes;
    return b.data.get();
}

std::size_t CommandQueue::for_each(Cursor from, Cursor to, Op op, void* arg) {
    std::size_t n = 0;
    while (from != to) {
        // Blocks may be added while a command runs; index them afresh each time.
        if (from.offset >= blocks_[from.block].used) {
            from = Cursor{from.block + 1, 0};
            continue;
        }
        std::byte* at = blocks_[from.block].data.get() + from.offset;
        Header header = *std::launder(reinterpret_cast<Header*>(at));
        from.offset += header.bytes;
        ++n;
        if (op != Op::Run) {
            header.operate(op, at + kHeader, arg);
            continue;
        }
        try {
            header.operate(Op::Run, at + kHeader, arg);
        } catch (...) {
            for_each(from, to, Op::Destroy, nullptr);
            throw;
        }
    }
    return n;
}

void CommandQueue::reset() {
    for (std::size_t i = 0; i <= write_ && i < blocks_.size(); ++i)
        blocks_[i].used = 0;
    write_ = 0;
    taken_ = Cursor{};
}

// Each batch is taken before it runs, so a nested apply (a command's own change ending) runs only what was queued
// after it: work queued while applying queued work runs depth first.
void CommandQueue::apply(World& world) {
    struct Depth {
        CommandQueue& q;
        ~Depth() {
            if (--q.applying_ == 0 && q.pending_ == 0)
                q.reset();
        }
    };
    ++applying_;
    Depth depth{*this};
    while (pending_ > 0) {
        Cursor from = taken_;
        Cursor to = end();
        taken_ = to;
        pending_ = 0;
        for_each(from, to, Op::Run, &world);
    }
}

void CommandQueue::append(CommandQueue& other) {
    other.for_each(other.taken_, other.end(), Op::MoveTo, this);
    other.pending_ = 0;
    if (other.applying_ == 0)
        other.reset();
    else
        other.taken_ = other.end();
}

void CommandQueue::clear() {
    for_each(taken_, end(), Op::Destroy, nullptr);
    pending_ = 0;
    if (applying_ == 0)
        reset();
    else
        taken_ = end();
}

World::World() {
    // Archetype 0 holds entities without components.
    archetypes_.push_back(std::make_unique<Archetype>(0, std::vector<ComponentId>{}, components_));
    archetype_index_.emplace(std::vector<ComponentId>{}, 0);
}

World::~World() {
    // Observers are systems that may refer to world state; drop them first.
    observers_.clear();
}

void World::register_component_info(ComponentInfo info) {
    ComponentId id = info.id;
    if (id >= components_.size())
        components_.resize(id + 1);
    if (!components_[id])
        components_[id] = std::make_unique<ComponentInfo>(std::move(info));
}

void World::set_hook(ComponentId id, ComponentHook ComponentHooks::*slot, std::string_view kind, ComponentHook hook) {
    ComponentInfo& info = *components_[id];
    if (info.hooks.*slot) {
        fatal(
            fmt::format("component {} already has an on-{} hook; a hook may be installed only once", info.name, kind));
    }
    info.hooks.*slot = std::move(hook);
    if (slot == &ComponentHooks::on_add)
        info.hook_mask |= ComponentInfo::kOnAdd;
    else if (slot == &ComponentHooks::on_insert)
        info.hook_mask |= ComponentInfo::kOnInsert;
    else if (slot == &ComponentHooks::on_replace)
        info.hook_mask |= ComponentInfo::kOnReplace;
    else
        info.hook_mask |= ComponentInfo::kOnRemove;
    ++hooks_version_;
}

// ---- archetypes ----------------------------------------------------------------------------------------------

ArchetypeId World::archetype_for(std::vector<ComponentId> components) {
    std::sort(components.begin(), components.end());
    components.erase(std::unique(components.begin(), components.end()), components.end());
    auto it = archetype_index_.find(components);
    if (it != archetype_index_.end())
        return it->second;
    auto id = static_cast<ArchetypeId>(archetypes_.size());
    archetypes_.push_back(std::make_unique<Archetype>(id, components, components_));
    archetype_index_.emplace(std::move(components), id);
    return id;
}

const Transition& World::transition(ArchetypeId from, ComponentId id, bool add) {
    Archetype& src = *archetypes_[from];
    if (const Transition* t = add ? src.add_edge(id) : src.remove_edge(id))
        return *t;
    std::vector<ComponentId> set;
    for (ComponentId c : src.components())
        if (add || c != id)
            set.push_back(c);
    if (add)
        set.push_back(id);
    ArchetypeId to = archetype_for(std::move(set));
    auto t = std::make_unique<Transition>();
    t->to = to;
    Archetype& src_again = *archetypes_[from];
    Archetype& dst = *archetypes_[to];
    for (std::size_t i = 0; i < src_again.components().size(); ++i) {
        Column& column = src_again.column(static_cast<int>(i));
        if (Column* target = dst.find_column(src_again.components()[i]))
            t->kept.emplace_back(&column, target);
        else
            t->dropped = &column;
    }
    if (add)
        t->added = dst.find_column(id);
    const Transition* plan = transitions_.emplace_back(std::move(t)).get();
    if (add)
        src_again.set_add_edge(id, plan);
    else
        src_again.set_remove_edge(id, plan);
    return *plan;
}

ArchetypeId World::archetype_with(ArchetypeId from, const ComponentId* ids, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (!archetypes_[from]->has(ids[i]))
            from = transition(from, ids[i], true).to;
    return from;
}

ArchetypeId World::archetype_without(ArchetypeId from, const ComponentId* ids, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (archetypes_[from]->has(ids[i]))
            from = transition(from, ids[i], false).to;
    return from;
}

void World::move_by(Entity e, EntityLocation loc, const Transition& t, void* out) {
    std::size_t row = loc.row;
    for (auto [column, target] : t.kept)
        column->swap_remove_relocate_to(row, *target);
    if (Column* column = t.dropped) {
        if (out) {
            column->info().relocate(out, column->get(row));
            column->swap_remove_forget(row);
        } else {
            column->swap_remove_destroy(row);
        }
    }
    Archetype& src = *archetypes_[loc.archetype];
    Archetype& dst = *archetypes_[t.to];
    auto& src_entities = src.entities();
    Entity moved = src_entities.back();
    src_entities[row] = moved;
    src_entities.pop_back();
    if (moved != e)
        entities_.set_location(moved, loc);
    dst.entities().push_back(e);
    entities_.set_location(e, EntityLocation{t.to, static_cast<std::uint32_t>(dst.entities().size() - 1)});
    ++storage_version_;
}

void World::move_entity(Entity e, ArchetypeId to, const ComponentId* taken_ids, std::size_t taken_n, void** out) {
    EntityLocation loc = entities_.location(e);
    Archetype& src = *archetypes_[loc.archetype];
    Archetype& dst = *archetypes_[to];
    std::size_t row = loc.row;
    for (std::size_t i = 0; i < src.components().size(); ++i) {
        ComponentId c = src.components()[i];
        Column& column = src.column(static_cast<int>(i));
        if (Column* target = dst.find_column(c)) {
            column.swap_remove_relocate_to(row, *target);
            continue;
        }
        void** slot = nullptr;
        if (out) {
            for (std::size_t k = 0; k < taken_n; ++k)
                if (taken_ids[k] == c)
                    slot = &out[k];
        }
        if (slot) {
            column.info().relocate(*slot, column.get(row));
            column.swap_remove_forget(row);
        } else {
            column.swap_remove_destroy(row);
        }
    }
    auto& src_entities = src.entities();
    Entity moved = src_entities.back();
    src_entities[row] = moved;
    src_entities.pop_back();
    if (moved != e)
        entities_.set_location(moved, EntityLocation{loc.archetype, static_cast<std::uint32_t>(row)});
    dst.entities().push_back(e);
    entities_.set_location(e, EntityLocation{to, static_cast<std::uint32_t>(dst.entities().size() - 1)});
    ++storage_version_;
}

// ---- entities ------------------------------------------------------------------------------------------------

Entity World::spawn_empty() {
    flush_pending_entities();
    Entity e = entities_.alloc();
    ++storage_version_;
    archetypes_[0]->entities().push_back(e);
    entities_.set_location(e, EntityLocation{0, static_cast<std::uint32_t>(archetypes_[0]->entities().size() - 1)});
    return e;
}

void World::make_pending_entities_live() {
    for (Entity e : entities_.take_pending()) {
        if (!entities_.is_reserved_or_live(e))
            continue;
        entities_.make_live(e);
        ++storage_version_;
        archetypes_[0]->entities().push_back(e);
        entities_.set_location(e, EntityLocation{0, static_cast<std::uint32_t>(archetypes_[0]->entities().size() - 1)});
    }
}

// Every batch is taken out of the queue before it runs, so the queue only ever holds what the running change
// queued; applying it here, also from inside another command, runs those commands as soon as that change ends.
void World::apply_world_commands() {
    commands_.apply(*this);
}

void World::run_hooks(std::uint8_t bit, ComponentHook ComponentHooks::*slot, Entity e, const ComponentId* ids,
                      std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const ComponentInfo& info = *components_[ids[i]];
        if (!(info.hook_mask & bit))
            continue;
        const ComponentHook& hook = info.hooks.*slot;
        DeferredWorld deferred(*this);
        hook(deferred, HookContext{e, ids[i]});
    }
}

void World::insert_one(Entity e, ComponentId id, void* value) {
    Tick tick = increment_change_tick();
    const ComponentInfo& info = *components_[id];
    EntityLocation loc = entities_.location(e);
    if (Column* column = archetypes_[loc.archetype]->find_column(id)) {
        // The old value is still in place while on_replace runs; the new one is dropped if the hook throws.
        if (info.hook_mask & ComponentInfo::kOnReplace) {
            try {
                run_hooks(ComponentInfo::kOnReplace, &ComponentHooks::on_replace, e, &id, 1);
            } catch (...) {
                info.destroy(value);
                throw;
            }
        }
        void* slot = column->get(loc.row);
        info.destroy(slot);
        info.relocate(slot, value);
        column->changed_ticks()[loc.row] = tick;
    } else {
        const Transition& t = transition(loc.archetype, id, true);
        move_by(e, loc, t, nullptr);
        t.added->push_relocate(value, tick, tick);
        if (info.hook_mask & ComponentInfo::kOnAdd)
            run_hooks(ComponentInfo::kOnAdd, &ComponentHooks::on_add, e, &id, 1);
    }
    if (info.hook_mask & ComponentInfo::kOnInsert)
        run_hooks(ComponentInfo::kOnInsert, &ComponentHooks::on_insert, e, &id, 1);
    flush();
}

namespace {
bool distinct(const ComponentId* ids, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (ids[i] == ids[j])
                return false;
    return true;
}
}  // namespace

// Every component is new to the entity: move it once to the bundle's archetype and place the values there.
void World::insert_new(Entity e, const ComponentId* ids, void** values, std::size_t n) {
    Tick tick = increment_change_tick();
    ArchetypeId to = archetype_with(entities_.location(e).archetype, ids, n);
    move_entity(e, to, nullptr, 0, nullptr);
    Archetype& dst = *archetypes_[to];
    std::uint8_t hooks = 0;
    for (std::size_t i = 0; i < n; ++i) {
        dst.find_column(ids[i])->push_relocate(values[i], tick, tick);
        hooks |= components_[ids[i]]->hook_mask;
    }
    if (hooks & ComponentInfo::kOnAdd)
        run_hooks(ComponentInfo::kOnAdd, &ComponentHooks::on_add, e, ids, n);
    if (hooks & ComponentInfo::kOnInsert)
        run_hooks(ComponentInfo::kOnInsert, &ComponentHooks::on_insert, e, ids, n);
    flush();
}

Entity World::spawn_erased(const ComponentId* ids, void** values, std::size_t n) {
    flush_pending_entities();
    if (!distinct(ids, n)) {
        Entity e = spawn_empty();
        insert_erased(e, ids, values, n);
        return e;
    }
    // Straight into the bundle's archetype, without passing through the empty one.
    Tick tick = increment_change_tick();
    ArchetypeId to = archetype_with(0, ids, n);
    Archetype& dst = *archetypes_[to];
    Entity e = entities_.alloc();
    ++storage_version_;
    std::uint8_t hooks = 0;
    for (std::size_t i = 0; i < n; ++i) {
        dst.find_column(ids[i])->push_relocate(values[i], tick, tick);
        hooks |= components_[ids[i]]->hook_mask;
    }
    dst.entities().push_back(e);
    entities_.set_location(e, EntityLocation{to, static_cast<std::uint32_t>(dst.entities().size() - 1)});
    if (hooks & ComponentInfo::kOnAdd)
        run_hooks(ComponentInfo::kOnAdd, &ComponentHooks::on_add, e, ids, n);
    if (hooks & ComponentInfo::kOnInsert)
        run_hooks(ComponentInfo::kOnInsert, &ComponentHooks::on_insert, e, ids, n);
    flush();
    return e;
}

void World::insert_erased(Entity e, const ComponentId* ids, void** values, std::size_t n) {
    flush_pending_entities();
    if (n == 1)
        return insert_one(e, ids[0], values[0]);
    {
        const Archetype& arch = *archetypes_[entities_.location(e).archetype];
        bool all_new = distinct(ids, n);
        for (std::size_t i = 0; all_new && i < n; ++i)
            all_new = !arch.has(ids[i]);
        if (all_new)
            return insert_new(e, ids, values, n);
    }
    Tick tick = increment_change_tick();
    // A later duplicate in one call wins; the earlier value is destroyed at once.
    SmallList<ComponentId> inserted;
    SmallList<void*> inserted_values;
    for (std::size_t i = 0; i < n; ++i) {
        bool later_duplicate = std::find(ids + i + 1, ids + n, ids[i]) != ids + n;
        if (later_duplicate) {
            components_[ids[i]]->destroy(values[i]);
            continue;
        }
        inserted.push_back(ids[i]);
        inserted_values.push_back(values[i]);
    }

    SmallList<ComponentId> replaced;
    SmallList<ComponentId> added;
    SmallList<void*> added_values;
    {
        const Archetype& arch = *archetypes_[entities_.location(e).archetype];
        for (std::size_t i = 0; i < inserted.size(); ++i) {
            if (arch.has(inserted.data()[i])) {
                replaced.push_back(inserted.data()[i]);
            } else {
                added.push_back(inserted.data()[i]);
                added_values.push_back(inserted_values.data()[i]);
            }
        }
    }
    // The old values are still in place while on_replace runs; the new ones are dropped if a hook throws.
    try {
        run_hooks(ComponentInfo::kOnReplace, &ComponentHooks::on_replace, e, replaced.data(), replaced.size());
    } catch (...) {
        for (std::size_t i = 0; i < inserted.size(); ++i)
            components_[inserted.data()[i]]->destroy(inserted_values.data()[i]);
        throw;
    }
    for (std::size_t i = 0; i < inserted.size(); ++i) {
        ComponentId id = inserted.data()[i];
        if (!replaced.contains(id))
            continue;
        EntityLocation loc = entities_.location(e);
        Column* column = archetypes_[loc.archetype]->find_column(id);
        void* slot = column->get(loc.row);
        column->info().destroy(slot);
        column->info().relocate(slot, inserted_values.data()[i]);
        column->changed_ticks()[loc.row] = tick;
    }
    if (!added.empty()) {
        ArchetypeId to = archetype_with(entities_.location(e).archetype, added.data(), added.size());
        move_entity(e, to, nullptr, 0, nullptr);
        Archetype& dst = *archetypes_[to];
        for (std::size_t i = 0; i < added.size(); ++i)
            dst.find_column(added.data()[i])->push_relocate(added_values.data()[i], tick, tick);
    }
    run_hooks(ComponentInfo::kOnAdd, &ComponentHooks::on_add, e, added.data(), added.size());
    run_hooks(ComponentInfo::kOnInsert, &ComponentHooks::on_insert, e, inserted.data(), inserted.size());
    flush();
}

void World::remove_erased(Entity e, const ComponentId* ids, std::size_t n, void** out) {
    flush_pending_entities();
    if (n == 1) {
        ComponentId id = ids[0];
        if (!archetypes_[entities_.location(e).archetype]->has(id))
            return;
        std::uint8_t hooks = components_[id]->hook_mask;
        if (hooks & ComponentInfo::kOnReplace)
            run_hooks(ComponentInfo::kOnReplace, &ComponentHooks::on_replace, e, &id, 1);
        if (hooks & ComponentInfo::kOnRemove)
            run_hooks(ComponentInfo::kOnRemove, &ComponentHooks::on_remove, e, &id, 1);
        if (!contains(e))
            return;
        record_removed(id, e);
        EntityLocation loc = entities_.location(e);
        move_by(e, loc, transition(loc.archetype, id, false), out ? out[0] : nullptr);
        flush();
        return;
    }
    SmallList<ComponentId> present;
    {
        const Archetype& arch = *archetypes_[entities_.location(e).archetype];
        for (std::size_t i = 0; i < n; ++i)
            if (arch.has(ids[i]) && !present.contains(ids[i]))
                present.push_back(ids[i]);
    }
    if (present.empty())
        return;
    run_hooks(ComponentInfo::kOnReplace, &ComponentHooks::on_replace, e, present.data(), present.size());
    run_hooks(ComponentInfo::kOnRemove, &ComponentHooks::on_remove, e, present.data(), present.size());
    if (!contains(e))
        return;
    for (ComponentId c : present)
        record_removed(c, e);
    ArchetypeId to = archetype_without(entities_.location(e).archetype, present.data(), present.size());
    move_entity(e, to, ids, n, out);
    flush();
}

bool World::despawn(Entity e) {
    flush_pending_entities();
    if (!contains(e))
        return false;
    // Hooks cannot change the structure, so the archetype's component list stays valid while they run.
    Archetype& held = *archetypes_[entities_.location(e).archetype];
    const std::vector<ComponentId>& present = held.components();
    std::uint8_t hooks = held.hook_mask(hooks_version_);
    if (hooks & ComponentInfo::kOnReplace)
        run_hooks(ComponentInfo::kOnReplace, &ComponentHooks::on_replace, e, present.data(), present.size());
    if (hooks & ComponentInfo::kOnRemove)
        run_hooks(ComponentInfo::kOnRemove, &ComponentHooks::on_remove, e, present.data(), present.size());
    for (ComponentId c : present)
        record_removed(c, e);

    EntityLocation loc = entities_.location(e);
    Archetype& arch = *archetypes_[loc.archetype];
    for (std::size_t i = 0; i < arch.columns().size(); ++i)
        arch.column(static_cast<int>(i)).swap_remove_destroy(loc.row);
    auto& list = arch.entities();
    Entity moved = list.back();
    list[loc.row] = moved;
    list.pop_back();
    if (moved != e)
        entities_.set_location(moved, loc);
    entities_.free(e);
    ++storage_version_;

    // Observers watching the entity go with it.
    if (auto watched = watched_.empty() ? watched_.end() : watched_.find(e); watched != watched_.end()) {
        std::erase_if(observers_, [&](const Observer& o) { return o.watched == e; });
        watched_.erase(watched);
    }
    flush();
    return true;
}

bool World::has_component(Entity e, ComponentId id) const {
    if (!contains(e))
        return false;
    return archetypes_[entities_.location(e).archetype]->has(id);
}

const void* World::get_erased(Entity e, ComponentId id) const {
    if (!contains(e))
        return nullptr;
    EntityLocation loc = entities_.location(e);
    Archetype& arch = *archetypes_[loc.archetype];
    Column* column = arch.find_column(id);
    return column ? column->get(loc.row) : nullptr;
}

void* World::get_erased_with_ticks(Entity e, ComponentId id, Ticks& ticks) {
    if (!contains(e))
        return nullptr;
    EntityLocation loc = entities_.location(e);
    Column* column = archetypes_[loc.archetype]->find_column(id);
    if (!column)
        return nullptr;
    ticks.added = column->added_ticks() + loc.row;
    ticks.changed = column->changed_ticks() + loc.row;
    return column->get(loc.row);
}

std::vector<ComponentId> World::components_of(Entity e) const {
    if (!contains(e))
        return {};
    return archetypes_[entities_.location(e).archetype]->components();
}

void World::record_removed(ComponentId id, Entity e) {
    if (id >= removed_.size())
        removed_.resize(id + 1);
    if (!removed_[id])
        removed_[id] = std::make_unique<Messages<Entity>>();
    removed_[id]->write(e);
}

void World::update_removed_components() {
    for (auto& buffer : removed_)
        if (buffer)
            buffer->update();
}

std::size_t World::held_removal_count() const {
    std::size_t held = 0;
    for (const auto& buffer : removed_)
        if (buffer)
            held += buffer->len();
    return held;
}

void World::clear_trackers() {
    last_change_tick_ = change_tick_;
}

// ---- resources -----------------------------------------------------------------------------------------------

void World::insert_resource_erased(TypeId id, void* value, void (*destroy)(void*), std::string_view name,
                                   bool main_thread_only) {
    if (id >= resources_.size())
        resources_.resize(id + 1);
    Tick tick = increment_change_tick();
    auto& slot = resources_[id];
    if (slot) {
        slot->destroy(slot->value);
        slot->value = value;
        slot->changed = tick;
        return;
    }
    slot = std::make_unique<ResourceSlot>();
    slot->value = value;
    slot->destroy = destroy;
    slot->added = slot->changed = tick;
    slot->name = std::string(name);
    slot->main_thread_only = main_thread_only;
}

bool World::remove_resource_erased(TypeId id) {
    if (id >= resources_.size() || !resources_[id])
        return false;
    resources_[id].reset();
    return true;
}

void World::missing_resource(std::string_view name) const {
    fatal(fmt::format("resource {} does not exist", name));
}

// ---- observers -----------------------------------------------------------------------------------------------

ObserverId World::add_observer_system(TypeId event, Entity watched, std::unique_ptr<System> system) {
    system->initialize(*this);
    ObserverId id = next_observer_++;
    observers_.push_back(Observer{id, event, watched, std::move(system)});
    if (!watched.is_placeholder())
        ++watched_[watched];
    return id;
}

void World::remove_observer(ObserverId id) {
    auto it = std::find_if(observers_.begin(), observers_.end(), [&](const Observer& o) { return o.id == id; });
    if (it == observers_.end())
        return;
    if (!it->watched.is_placeholder())
        if (auto watched = watched_.find(it->watched); watched != watched_.end() && --watched->second == 0)
            watched_.erase(watched);
    observers_.erase(it);
}

void World::trigger_erased(TypeId event, void* value, Entity target) {
    flush();
    TriggerContext context{event, value, target};
    const TriggerContext* outer = trigger_;
    trigger_ = &context;
    // Observers added or removed while running are picked up by the next trigger, not this one.
    // An observer despawned while another runs still finishes its own run.
    std::vector<std::shared_ptr<System>> entity_observers;
    std::vector<std::shared_ptr<System>> global_observers;
    for (auto& o : observers_) {
        if (o.event != event)
            continue;
        if (o.watched.is_placeholder())
            global_observers.push_back(o.system);
        else if (o.watched == target)
            entity_observers.push_back(o.system);
    }
    auto run = [&](const std::shared_ptr<System>& system) {
        system->run(*this);
        system->apply_deferred(*this);
    };
    for (auto& s : entity_observers)
        run(s);
    for (auto& s : global_observers)
        run(s);
    trigger_ = outer;
    flush();
}

}  // namespace engine
