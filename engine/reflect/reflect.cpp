#include "engine/reflect/reflect.hpp"

#include <fmt/format.h>

namespace engine {

std::string ReflectApplyError::message() const {
    if (kind == Kind::MismatchedKinds)
        return fmt::format("kind mismatch: expected {}, received {}", to_string(expected), to_string(received));
    return fmt::format("variant `{}` does not exist on `{}`", variant_name, type_path);
}

}  // namespace engine
