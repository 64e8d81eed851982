#include "verification/verification_suite_availability.hpp"

#include <string>

namespace kelvane_verification {

void end_run_without_suite(engine::App& app, std::string_view message, engine::log::Field field) {
    engine::log::error("kelvane_verification", message, {field});
    app.add_systems(engine::First,
                    [](engine::MessageWriter<engine::AppExit> exit) { exit.write(engine::AppExit::error()); });
}

}  // namespace kelvane_verification
