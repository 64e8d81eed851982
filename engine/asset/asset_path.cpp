#include "engine/asset/asset_path.hpp"

#include <vector>

#include <fmt/format.h>

namespace engine {

namespace {

constexpr std::string_view kSourceSeparator = "://";

bool is_source_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

bool is_drive(std::string_view component) {
    if (component.size() < 2 || component[1] != ':')
        return false;
    char c = component[0];
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

tl::unexpected<AssetPathError> fail(AssetPathError::Kind kind, std::string_view text) {
    return tl::unexpected(AssetPathError{kind, std::string(text)});
}

// Resolves separators, "." and ".."; `whole` is the caller's text, for the error.
tl::expected<std::string, AssetPathError> normalize(std::string_view path, std::string_view whole) {
    if (path.find('\0') != std::string_view::npos)
        return fail(AssetPathError::Kind::InvalidCharacter, whole);
    if (!path.empty() && (path.front() == '/' || path.front() == '\\'))
        return fail(AssetPathError::Kind::Absolute, whole);
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    bool first = true;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = path.size();
        std::string_view part = path.substr(start, end - start);
        start = end + 1;
        if (first && is_drive(part))
            return fail(AssetPathError::Kind::Absolute, whole);
        first = false;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (parts.empty())
                return fail(AssetPathError::Kind::EscapesRoot, whole);
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out.push_back('/');
        out.append(parts[i]);
    }
    return out;
}

}  // namespace

std::string_view AssetPathError::reason() const {
    switch (kind) {
        case Kind::Empty:
            return "names no file";
        case Kind::InvalidSource:
            return "has an invalid source name";
        case Kind::EmptyLabel:
            return "has an empty label";
        case Kind::Absolute:
            return "is absolute";
        case Kind::EscapesRoot:
            return "climbs above its source root";
        case Kind::InvalidCharacter:
            return "contains a NUL character";
    }
    return "is malformed";
}

std::string AssetPathError::message() const {
    return fmt::format("asset path \"{}\" {}", text, reason());
}

tl::expected<AssetPath, AssetPathError> AssetPath::parse(std::string_view text) {
    AssetPath out;
    std::string_view rest = text;
    if (std::size_t sep = rest.find(kSourceSeparator); sep != std::string_view::npos) {
        std::string_view name = rest.substr(0, sep);
        bool valid = !name.empty();
        for (char c : name)
            valid = valid && is_source_name_char(c);
        if (!valid)
            return fail(AssetPathError::Kind::InvalidSource, text);
        out.source_ = AssetSourceId(std::string(name));
        rest.remove_prefix(sep + kSourceSeparator.size());
    }
    if (std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
        std::string_view label = rest.substr(hash + 1);
        if (label.empty())
            return fail(AssetPathError::Kind::EmptyLabel, text);
        if (label.find('\0') != std::string_view::npos)
            return fail(AssetPathError::Kind::InvalidCharacter, text);
        out.label_ = std::string(label);
        rest = rest.substr(0, hash);
    }
    auto path = normalize(rest, text);
    if (!path)
        return tl::unexpected(std::move(path.error()));
    if (path->empty())
        return fail(AssetPathError::Kind::Empty, text);
    out.path_ = std::move(*path);
    return out;
}

tl::expected<std::string, AssetPathError> AssetPath::normalize_relative(std::string_view text) {
    return normalize(text, text);
}

std::string_view AssetPath::file_name() const {
    std::string_view p = path_;
    std::size_t slash = p.rfind('/');
    return slash == std::string_view::npos ? p : p.substr(slash + 1);
}

std::string_view AssetPath::extension() const {
    std::string_view name = file_name();
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return {};
    return name.substr(dot + 1);
}

AssetPath AssetPath::without_label() const {
    AssetPath out = *this;
    out.label_.reset();
    return out;
}

AssetPath AssetPath::with_source(AssetSourceId source) const {
    AssetPath out = *this;
    out.source_ = std::move(source);
    return out;
}

AssetPath AssetPath::with_label(std::string label) const {
    AssetPath out = *this;
    out.label_ = std::move(label);
    return out;
}

std::string AssetPath::to_string() const {
    std::string out;
    if (!source_.is_default())
        out = source_.name() + std::string(kSourceSeparator);
    out += path_;
    if (label_)
        out += "#" + *label_;
    return out;
}

}  // namespace engine
