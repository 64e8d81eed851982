// Fixtures shared by the application tests: a trace of what ran, in order, and systems that write to it.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/app.hpp"

namespace app_test {

struct Trace {
    std::vector<std::string> entries;
};

// A system called `name` that appends `name` to the Trace.
inline std::unique_ptr<engine::System> traced(std::string name) {
    return engine::into_system([name](engine::ResMut<Trace> trace) { trace.write().entries.push_back(name); }, name);
}

// The trace of `world`, emptied.
inline std::vector<std::string> take_trace(engine::World& world) {
    return std::exchange(world.resource<Trace>().entries, {});
}

}  // namespace app_test
