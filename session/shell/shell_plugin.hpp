// The engine plugin whose build step registers the shell's types, messages, systems and the screens of each phase.
#pragma once

#include "engine/app/app.hpp"

namespace kelvane_session::shell {

class ShellPlugin final : public engine::Plugin {
public:
    void build(engine::App& app) override;
};

}  // namespace kelvane_session::shell
