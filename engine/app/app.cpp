#include "engine/app/app.hpp"

#include <typeinfo>

#include "engine/log/log.hpp"

namespace engine {

std::string Plugin::name() const {
    return demangle(typeid(*this).name());
}

// ---- plugin groups -------------------------------------------------------------------------------------------

PluginGroupBuilder::Entry* PluginGroupBuilder::find(TypeId type) {
    for (auto& e : entries_)
        if (e.type == type)
            return &e;
    return nullptr;
}

const PluginGroupBuilder::Entry* PluginGroupBuilder::find(TypeId type) const {
    for (auto& e : entries_)
        if (e.type == type)
            return &e;
    return nullptr;
}

PluginGroupBuilder::Entry& PluginGroupBuilder::entry(TypeId type, std::string_view name) {
    Entry* e = find(type);
    if (!e)
        fatal(fmt::format("plugin group {} has no plugin {}", group_name_, name));
    return *e;
}

void PluginGroupBuilder::remove_type(TypeId type) {
    std::erase_if(entries_, [&](const Entry& e) { return e.type == type; });
}

PluginGroupBuilder& PluginGroupBuilder::insert_at(TypeId target, std::string_view target_name, int offset, TypeId type,
                                                  std::unique_ptr<Plugin> plugin) {
    remove_type(type);
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.type == target; });
    if (it == entries_.end())
        fatal(fmt::format("plugin group {} has no plugin {}", group_name_, target_name));
    entries_.insert(it + offset, Entry{type, std::move(plugin), true});
    return *this;
}

void PluginGroupBuilder::finish(App& app) {
    for (auto& e : entries_)
        if (e.enabled)
            app.add_boxed_plugin(std::move(e.plugin));
    entries_.clear();
}

// ---- messages ------------------------------------------------------------------------------------------------

bool MessageRegistry::contains(TypeId id) const {
    for (auto& [type, _] : updaters)
        if (type == id)
            return true;
    return false;
}

void MessageRegistry::update_all(World& world, bool standing) const {
    for (auto& [_, update] : updaters)
        update(world);
    // Removals are not dropped by a swap made while time stands still (fixed-step readers must see each one once
    // the clock runs again), unless a long pause has piled up more of them than the bound allows.
    if (!standing || world.held_removal_count() >= kMaxHeldRemovals)
        world.update_removed_components();
}

void MessageRegistry::fixed_loop_ran(bool stepped, bool time_advanced) {
    if (mode != Mode::Waiting)
        return;
    if (stepped) {
        mode = Mode::Ready;
        standing_frames = 0;
        standing_swap = false;
    } else if (!time_advanced && ++standing_frames >= kStandingFramesPerSwap) {
        mode = Mode::Ready;
        standing_frames = 0;
        standing_swap = true;
    }
}

namespace {
void message_update_system(World& world) {
    auto& registry = world.resource<MessageRegistry>();
    switch (registry.mode) {
        case MessageRegistry::Mode::Always:
            break;
        case MessageRegistry::Mode::Ready:
            registry.mode = MessageRegistry::Mode::Waiting;
            registry.standing_frames = 0;
            break;
        case MessageRegistry::Mode::Waiting:
            return;
    }
    const bool standing = registry.standing_swap;
    registry.standing_swap = false;
    registry.update_all(world, standing);
}

void install_core(World& world) {
    world.insert_resource(Schedules{});
    world.init_resource<MessageRegistry>();
}
}  // namespace

// ---- sub-applications ----------------------------------------------------------------------------------------

SubApp::SubApp() : world_(std::make_unique<World>()) {
    install_core(*world_);
}

void SubApp::update() {
    // A sub-application has no fixed loop: its messages are swapped every frame.
    world_->resource<MessageRegistry>().update_all(*world_);
    if (update_schedule_)
        run_schedule(*world_, *update_schedule_);
    world_->clear_trackers();
}

// ---- application ---------------------------------------------------------------------------------------------

App::App() : world_(std::make_unique<World>()) {
    install_core(*world_);
    world_->init_resource<MainScheduleOrder>();
    world_->init_resource<FixedMainScheduleOrder>();
    add_message<AppExit>();
    add_systems(Main, into_system(run_main_schedule, "engine::run_main_schedule"));
    add_systems(FixedMain, into_system(run_fixed_main_schedule, "engine::run_fixed_main_schedule"));
    add_systems(First, into_system(message_update_system, "engine::message_update_system"));
    runner_ = [](App& app) {
        app.update();
        return app.should_exit().value_or(AppExit::success());
    };
}

App::~App() = default;
App::App(App&&) noexcept = default;

void App::add_boxed_plugin(std::unique_ptr<Plugin> plugin) {
    std::string name = plugin->name();
    if (finished_)
        fatal(fmt::format("plugin {} was added after the application was finished", name));
    if (plugin_names_.count(name))
        fatal(fmt::format("plugin {} was already added", name));
    plugin_names_.insert(name);
    Plugin* raw = plugin.get();
    plugins_.push_back(std::move(plugin));
    ++building_;
    raw->build(*this);
    --building_;
}

std::vector<std::string> App::plugin_names() const {
    std::vector<std::string> names;
    names.reserve(plugins_.size());
    for (const auto& p : plugins_)
        names.push_back(p->name());
    return names;
}

bool App::is_plugin_added(std::string_view name) const {
    return plugin_names_.count(name) > 0;
}

App& App::configure_sets(const ScheduleLabel& label, SetConfigs configs) {
    schedule(label).configure_sets(std::move(configs));
    return *this;
}

Schedule& App::schedule(const ScheduleLabel& label) {
    return world_->resource<Schedules>().entry(label);
}

App& App::init_schedule(const ScheduleLabel& label) {
    schedule(label);
    return *this;
}

App& App::insert_sub_app(const SubAppLabel& label, SubApp sub_app) {
    sub_apps_.insert_or_assign(label, std::move(sub_app));
    return *this;
}

SubApp* App::get_sub_app(const SubAppLabel& label) {
    auto it = sub_apps_.find(label);
    return it == sub_apps_.end() ? nullptr : &it->second;
}

SubApp& App::sub_app(const SubAppLabel& label) {
    SubApp* s = get_sub_app(label);
    if (!s)
        fatal(fmt::format("sub-application {} does not exist", label));
    return *s;
}

App& App::set_runner(std::function<AppExit(App&)> runner) {
    runner_ = std::move(runner);
    return *this;
}

void App::finish() {
    if (finished_ || finishing_)
        return;
    finishing_ = true;
    // Plugins may add others in their finish step; those are built at once and finished here too.
    for (std::size_t i = 0; i < plugins_.size(); ++i)
        plugins_[i]->finish(*this);
    for (std::size_t i = 0; i < plugins_.size(); ++i)
        plugins_[i]->cleanup(*this);
    finished_ = true;
}

AppExit App::run() {
    if (building_ > 0)
        fatal("the application was run from inside a plugin's build step");
    if (!runner_) {
        log::error("engine::app", "the application has no runner; it was run before or its runner was cleared");
        return AppExit::error();
    }
    finish();
    auto runner = std::move(runner_);
    runner_ = nullptr;
    return runner(*this);
}

void App::update() {
    if (!finished_)
        finish();
    run_schedule(*world_, Main);
    for (auto& [_, sub] : sub_apps_) {
        sub.extract(*world_);
        sub.update();
    }
    world_->clear_trackers();
}

std::optional<AppExit> App::should_exit() const {
    const auto* messages = world_->get_resource<Messages<AppExit>>();
    if (!messages || messages->empty())
        return std::nullopt;
    std::optional<AppExit> result;
    auto consider = [&](const AppExit& e) {
        if (!result)
            result = e;
        if (e.is_error() && result->is_success())
            result = e;
    };
    for (const AppExit& e : messages->older())
        consider(e);
    for (const AppExit& e : messages->newer())
        consider(e);
    return result;
}

}  // namespace engine
