// Ending a verification run whose suite the program does not carry yet: one log line saying what is missing and an
// error exit at the first update, so such a run never hangs.
#pragma once

#include <string_view>

#include "engine/app/app.hpp"
#include "engine/log/log.hpp"

namespace kelvane_verification {

void end_run_without_suite(engine::App& app, std::string_view message, engine::log::Field field);

}  // namespace kelvane_verification
