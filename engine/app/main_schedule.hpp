// The schedules of a frame and of a fixed step, and the order the main schedule runs them in.
//
// Start-up, once: [StateTransition] PreStartup, Startup, PostStartup.
// Every frame: First, PreUpdate, [StateTransition], RunFixedMainLoop (FixedFirst ... FixedLast as many times as
// the accumulated time allows), Update, PostUpdate, Last.
#pragma once

#include <vector>

#include "engine/app/schedule.hpp"

namespace engine {

namespace schedule_tags {
struct Main;
struct PreStartup;
struct Startup;
struct PostStartup;
struct First;
struct PreUpdate;
struct StateTransition;
struct RunFixedMainLoop;
struct Update;
struct PostUpdate;
struct Last;
struct FixedMain;
struct FixedFirst;
struct FixedPreUpdate;
struct FixedUpdate;
struct FixedPostUpdate;
struct FixedLast;
}  // namespace schedule_tags

inline const ScheduleLabel Main = make_schedule_label<schedule_tags::Main>("Main");
inline const ScheduleLabel PreStartup = make_schedule_label<schedule_tags::PreStartup>("PreStartup");
inline const ScheduleLabel Startup = make_schedule_label<schedule_tags::Startup>("Startup");
inline const ScheduleLabel PostStartup = make_schedule_label<schedule_tags::PostStartup>("PostStartup");
inline const ScheduleLabel First = make_schedule_label<schedule_tags::First>("First");
inline const ScheduleLabel PreUpdate = make_schedule_label<schedule_tags::PreUpdate>("PreUpdate");
inline const ScheduleLabel StateTransition = make_schedule_label<schedule_tags::StateTransition>("StateTransition");
inline const ScheduleLabel RunFixedMainLoop = make_schedule_label<schedule_tags::RunFixedMainLoop>("RunFixedMainLoop");
inline const ScheduleLabel Update = make_schedule_label<schedule_tags::Update>("Update");
inline const ScheduleLabel PostUpdate = make_schedule_label<schedule_tags::PostUpdate>("PostUpdate");
inline const ScheduleLabel Last = make_schedule_label<schedule_tags::Last>("Last");
inline const ScheduleLabel FixedMain = make_schedule_label<schedule_tags::FixedMain>("FixedMain");
inline const ScheduleLabel FixedFirst = make_schedule_label<schedule_tags::FixedFirst>("FixedFirst");
inline const ScheduleLabel FixedPreUpdate = make_schedule_label<schedule_tags::FixedPreUpdate>("FixedPreUpdate");
inline const ScheduleLabel FixedUpdate = make_schedule_label<schedule_tags::FixedUpdate>("FixedUpdate");
inline const ScheduleLabel FixedPostUpdate = make_schedule_label<schedule_tags::FixedPostUpdate>("FixedPostUpdate");
inline const ScheduleLabel FixedLast = make_schedule_label<schedule_tags::FixedLast>("FixedLast");

// The labels the main schedule runs, kept as a resource so plugins can insert their own.
struct MainScheduleOrder {
    std::vector<ScheduleLabel> startup_labels{PreStartup, Startup, PostStartup};
    std::vector<ScheduleLabel> labels{First, PreUpdate, RunFixedMainLoop, Update, PostUpdate, Last};
    bool started = false;

    void insert_after(const ScheduleLabel& existing, ScheduleLabel label);
    void insert_before(const ScheduleLabel& existing, ScheduleLabel label);
    void insert_startup_before(const ScheduleLabel& existing, ScheduleLabel label);
};

struct FixedMainScheduleOrder {
    std::vector<ScheduleLabel> labels{FixedFirst, FixedPreUpdate, FixedUpdate, FixedPostUpdate, FixedLast};
};

// Runs the start-up labels on its first run, then the frame labels.
void run_main_schedule(World& world);
// Runs the fixed-step labels once.
void run_fixed_main_schedule(World& world);

}  // namespace engine
