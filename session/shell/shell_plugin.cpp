#include "session/shell/shell_plugin.hpp"

namespace kelvane_session::shell {

void ShellPlugin::build(engine::App&) {}

}  // namespace kelvane_session::shell
