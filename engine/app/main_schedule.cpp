#include "engine/app/main_schedule.hpp"

#include <algorithm>

namespace engine {

namespace {
void insert_relative(std::vector<ScheduleLabel>& labels, const ScheduleLabel& existing, ScheduleLabel label,
                     int offset) {
    auto it = std::find(labels.begin(), labels.end(), existing);
    if (it == labels.end())
        fatal(fmt::format("schedule {} is not in the main schedule order", existing.name));
    labels.insert(it + offset, std::move(label));
}
}  // namespace

void MainScheduleOrder::insert_after(const ScheduleLabel& existing, ScheduleLabel label) {
    insert_relative(labels, existing, std::move(label), 1);
}
void MainScheduleOrder::insert_before(const ScheduleLabel& existing, ScheduleLabel label) {
    insert_relative(labels, existing, std::move(label), 0);
}
void MainScheduleOrder::insert_startup_before(const ScheduleLabel& existing, ScheduleLabel label) {
    insert_relative(startup_labels, existing, std::move(label), 0);
}

// The orders are fixed once the application runs, so the labels are read in place.
void run_main_schedule(World& world) {
    auto& order = world.resource<MainScheduleOrder>();
    if (!order.started) {
        order.started = true;
        for (const auto& label : order.startup_labels)
            run_schedule(world, label);
    }
    for (const auto& label : order.labels)
        run_schedule(world, label);
}

void run_fixed_main_schedule(World& world) {
    for (const auto& label : world.resource<FixedMainScheduleOrder>().labels)
        run_schedule(world, label);
}

}  // namespace engine
