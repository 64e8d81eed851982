// The application: a main world with its schedules, the plugins that filled it, sub-applications (such as the
// render world) and the runner that drives frames until an AppExit message asks to stop.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/app/main_schedule.hpp"
#include "engine/app/schedule.hpp"
#include "engine/ecs/ecs.hpp"

namespace engine {

class App;

// A unit of configuration. `build` runs when the plugin is added; `finish` and `cleanup` run, in the order the
// plugins were added, when the application is finished before its first update.
class Plugin {
public:
    virtual ~Plugin() = default;
    // Unique among the application's plugins; the type's name unless overridden.
    virtual std::string name() const;
    virtual void build(App& app) = 0;
    virtual void finish(App&) {}
    virtual void cleanup(App&) {}
};

// An ordered list of plugins to add together. Members can be disabled or replaced before the group is added.
class PluginGroupBuilder {
public:
    explicit PluginGroupBuilder(std::string group_name) : group_name_(std::move(group_name)) {}

    // Appends a plugin; a plugin of the same type already in the group is replaced and moves to the end.
    template <class P>
    PluginGroupBuilder& add(P plugin) {
        remove_type(type_id<P>());
        entries_.push_back(Entry{type_id<P>(), std::make_unique<P>(std::move(plugin)), true});
        return *this;
    }
    // Replaces the member of type P in place; stops the program when the group has none.
    template <class P>
    PluginGroupBuilder& set(P plugin) {
        entry(type_id<P>(), type_name<P>()).plugin = std::make_unique<P>(std::move(plugin));
        return *this;
    }
    template <class P>
    PluginGroupBuilder& disable() {
        entry(type_id<P>(), type_name<P>()).enabled = false;
        return *this;
    }
    template <class P>
    PluginGroupBuilder& enable() {
        entry(type_id<P>(), type_name<P>()).enabled = true;
        return *this;
    }
    template <class Target, class P>
    PluginGroupBuilder& add_before(P plugin) {
        return insert_at(type_id<Target>(), type_name<Target>(), 0, type_id<P>(),
                         std::make_unique<P>(std::move(plugin)));
    }
    template <class Target, class P>
    PluginGroupBuilder& add_after(P plugin) {
        return insert_at(type_id<Target>(), type_name<Target>(), 1, type_id<P>(),
                         std::make_unique<P>(std::move(plugin)));
    }
    template <class P>
    bool contains() const {
        return find(type_id<P>()) != nullptr;
    }
    template <class P>
    bool enabled() const {
        const Entry* e = find(type_id<P>());
        return e && e->enabled;
    }
    template <class P>
    P* get() {
        Entry* e = find(type_id<P>());
        return e ? static_cast<P*>(e->plugin.get()) : nullptr;
    }
    const std::string& group_name() const { return group_name_; }

    // Adds the enabled members to the application, in order.
    void finish(App& app);

private:
    struct Entry {
        TypeId type;
        std::unique_ptr<Plugin> plugin;
        bool enabled;
    };
    Entry* find(TypeId type);
    const Entry* find(TypeId type) const;
    Entry& entry(TypeId type, std::string_view name);
    void remove_type(TypeId type);
    PluginGroupBuilder& insert_at(TypeId target, std::string_view target_name, int offset, TypeId type,
                                  std::unique_ptr<Plugin> plugin);

    std::string group_name_;
    std::vector<Entry> entries_;
};

class PluginGroup {
public:
    virtual ~PluginGroup() = default;
    virtual PluginGroupBuilder build() = 0;
};

// Ends the application: success, or an error with a non-zero code.
struct AppExit {
    std::uint8_t code = 0;
    static AppExit success() { return AppExit{0}; }
    static AppExit error(std::uint8_t code = 1) { return AppExit{code == 0 ? std::uint8_t{1} : code}; }
    bool is_success() const { return code == 0; }
    bool is_error() const { return code != 0; }
    friend bool operator==(const AppExit&, const AppExit&) = default;
};

// Swaps the buffers of every registered message type, and the removed-component buffers with them. With a
// fixed-step loop present, the swap waits until at least one fixed step has run since the previous swap, so
// fixed-step readers never miss a message or a removal. While virtual time stands still (paused, or at speed
// zero) no fixed step can run; the swap then still happens after `kStandingFramesPerSwap` such frames, so a paused
// game holds a bounded number of messages. Such a swap keeps the removals (up to `kMaxHeldRemovals` of them), so a
// fixed-step reader still sees every removal made during a pause.
struct MessageRegistry {
    enum class Mode { Always, Waiting, Ready };
    static constexpr std::uint32_t kStandingFramesPerSwap = 64;
    // Removals held through swaps made while time stands still, at most (8 MiB of entity ids).
    static constexpr std::size_t kMaxHeldRemovals = std::size_t{1} << 20;
    Mode mode = Mode::Always;
    // Frames without virtual time since the last swap, while waiting for a fixed step.
    std::uint32_t standing_frames = 0;
    // The coming swap is one made while time stands still.
    bool standing_swap = false;
    std::vector<std::pair<TypeId, void (*)(World&)>> updaters;

    bool contains(TypeId id) const;
    // Swaps every message buffer and the removed-component buffers; a `standing` swap keeps the removals.
    void update_all(World& world, bool standing = false) const;
    // Called by the fixed loop once per frame: whether a step ran, and whether virtual time advanced.
    void fixed_loop_ran(bool stepped, bool time_advanced);
};

// A world with schedules of its own, updated after the main world each frame (the render world is one).
class SubApp {
public:
    SubApp();
    World& world() { return *world_; }
    // Copies what the sub-application needs from the main world; runs before its update.
    void set_extract(std::function<void(World& main, World& sub)> extract) { extract_ = std::move(extract); }
    // The schedule run by `update`; none means updating runs nothing.
    void set_update_schedule(ScheduleLabel label) { update_schedule_ = std::move(label); }
    template <class F>
    SubApp& add_systems(const ScheduleLabel& label, F&& f) {
        world_->resource<Schedules>().entry(label).add_systems(make_system_configs(std::forward<F>(f)));
        return *this;
    }
    Schedule& schedule(const ScheduleLabel& label) { return world_->resource<Schedules>().entry(label); }
    void extract(World& main) {
        if (extract_)
            extract_(main, *world_);
    }
    void update();

private:
    std::unique_ptr<World> world_;
    std::function<void(World&, World&)> extract_;
    std::optional<ScheduleLabel> update_schedule_;
};

using SubAppLabel = std::string;

class App {
public:
    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;
    App(App&&) noexcept;

    World& world() { return *world_; }

    // ---- plugins ---------------------------------------------------------------------------------------------
    // Adds a plugin (building it at once) or a plugin group. A plugin whose name is already present stops the
    // program naming it; so does adding plugins after the application was finished.
    template <class P>
    App& add_plugins(P&& p) {
        using T = std::decay_t<P>;
        if constexpr (std::is_base_of_v<PluginGroup, T>) {
            PluginGroupBuilder builder = T(std::forward<P>(p)).build();
            builder.finish(*this);
        } else if constexpr (std::is_same_v<T, PluginGroupBuilder>) {
            // The builder is consumed, also when it is passed as an lvalue (as `group.build().disable<X>()` is).
            PluginGroupBuilder builder = std::move(p);
            builder.finish(*this);
        } else {
            static_assert(std::is_base_of_v<Plugin, T>, "add_plugins takes a plugin, a group or a group builder");
            add_boxed_plugin(std::make_unique<T>(std::forward<P>(p)));
        }
        return *this;
    }
    void add_boxed_plugin(std::unique_ptr<Plugin> plugin);
    bool is_plugin_added(std::string_view name) const;
    // The names of the added plugins, in the order they were added.
    std::vector<std::string> plugin_names() const;
    template <class P>
    bool is_plugin_added() const {
        for (auto& p : plugins_)
            if (dynamic_cast<const P*>(p.get()))
                return true;
        return false;
    }
    template <class P>
    P* get_plugin() {
        for (auto& p : plugins_)
            if (auto* found = dynamic_cast<P*>(p.get()))
                return found;
        return nullptr;
    }

    // ---- schedules and systems -------------------------------------------------------------------------------
    template <class F>
    App& add_systems(const ScheduleLabel& label, F&& f) {
        schedule(label).add_systems(make_system_configs(std::forward<F>(f)));
        return *this;
    }
    App& configure_sets(const ScheduleLabel& label, SetConfigs configs);
    // The schedule with this label, created empty when missing.
    Schedule& schedule(const ScheduleLabel& label);
    App& init_schedule(const ScheduleLabel& label);

    // ---- resources, messages, observers ----------------------------------------------------------------------
    template <class T>
    App& init_resource() {
        world_->init_resource<T>();
        return *this;
    }
    template <class T>
    App& insert_resource(T value) {
        world_->insert_resource(std::move(value));
        return *this;
    }
    template <class T>
    App& insert_non_send_resource(T value) {
        world_->insert_non_send_resource(std::move(value));
        return *this;
    }
    // Registers message type M; does nothing when it is registered already.
    template <class M>
    App& add_message() {
        register_message<M>(*world_);
        return *this;
    }
    template <class M>
    static void register_message(World& world) {
        auto& registry = world.init_resource<MessageRegistry>();
        if (world.contains_resource<Messages<M>>())
            return;
        world.init_resource<Messages<M>>();
        registry.updaters.emplace_back(type_id<M>(), [](World& w) {
            if (auto* m = w.get_resource_mut_untracked<Messages<M>>())
                m->update();
        });
    }
    template <class E, class F>
    App& add_observer(F f) {
        engine::add_observer<E>(*world_, std::move(f));
        return *this;
    }

    // Registers state type S with its initial value; needs StatesPlugin (defined in engine/app/state.hpp).
    template <class S>
    App& init_state(S initial = S{});

    // ---- sub-applications ------------------------------------------------------------------------------------
    App& insert_sub_app(const SubAppLabel& label, SubApp sub_app);
    SubApp* get_sub_app(const SubAppLabel& label);
    // The sub-application; stops the program when it does not exist.
    SubApp& sub_app(const SubAppLabel& label);

    // ---- running ---------------------------------------------------------------------------------------------
    App& set_runner(std::function<AppExit(App&)> runner);
    // Finishes the plugins and hands the application to the runner; returns how it ended. The runner is used
    // once: running again logs an error and returns an error exit.
    AppExit run();
    // One frame: the main schedule, then each sub-application (extract, update), then the change trackers end.
    void update();
    // Runs every plugin's finish step, then every cleanup step. Called by `run` (and by test harnesses).
    void finish();
    bool is_finished() const { return finished_; }
    // The exit requested by an AppExit message, when any: the first error, else success.
    std::optional<AppExit> should_exit() const;

private:
    std::unique_ptr<World> world_;
    std::vector<std::unique_ptr<Plugin>> plugins_;
    std::set<std::string, std::less<>> plugin_names_;
    std::map<SubAppLabel, SubApp> sub_apps_;
    std::function<AppExit(App&)> runner_;
    bool finished_ = false;
    bool finishing_ = false;
    int building_ = 0;
};

// Ends the application from a system.
inline void request_exit(MessageWriter<AppExit>& writer, AppExit exit) {
    writer.write(exit);
}

}  // namespace engine
