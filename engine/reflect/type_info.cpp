#include "engine/reflect/type_info.hpp"

namespace engine {

namespace {
// Where the module path ends: at the last "::" outside template arguments.
std::size_t module_length(std::string_view path) {
    int depth = 0;
    std::size_t end = 0;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        if (path[i] == '<')
            ++depth;
        else if (path[i] == '>')
            --depth;
        else if (depth == 0 && path[i] == ':' && path[i + 1] == ':')
            end = i;
    }
    return end;
}
}  // namespace

std::string_view to_string(ReflectKind kind) {
    switch (kind) {
        case ReflectKind::Struct:
            return "struct";
        case ReflectKind::TupleStruct:
            return "tuple struct";
        case ReflectKind::Tuple:
            return "tuple";
        case ReflectKind::List:
            return "list";
        case ReflectKind::Array:
            return "array";
        case ReflectKind::Map:
            return "map";
        case ReflectKind::Set:
            return "set";
        case ReflectKind::Enum:
            return "enum";
        case ReflectKind::Opaque:
            return "opaque";
    }
    return "opaque";
}

TypeInfo::TypeInfo(TypeId id, std::string_view type_path, ReflectKind kind, std::vector<VariantInfo> variants)
    : id_(id),
      kind_(kind),
      type_path_(type_path),
      short_path_(short_type_name(type_path)),
      module_end_(module_length(type_path)),
      variants_(std::move(variants)) {}

std::optional<std::string_view> TypeInfo::module_path() const {
    if (module_end_ == 0)
        return std::nullopt;
    return std::string_view(type_path_).substr(0, module_end_);
}

std::optional<std::string_view> TypeInfo::library_name() const {
    auto module = module_path();
    if (!module)
        return std::nullopt;
    return module->substr(0, module->find("::"));
}

const VariantInfo* TypeInfo::variant(std::string_view name) const {
    for (const VariantInfo& v : variants_)
        if (v.name == name)
            return &v;
    return nullptr;
}

const VariantInfo* TypeInfo::variant_at(std::size_t index) const {
    return index < variants_.size() ? &variants_[index] : nullptr;
}

std::string TypeInfo::variant_path(const VariantInfo& variant) const {
    return type_path_ + "::" + variant.name;
}

}  // namespace engine
