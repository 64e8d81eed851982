#include "game-assets/audio/audio_document_attributes.hpp"

#include <fmt/format.h>

#include "fpk/archive/archive_path_key.hpp"
#include "fpk/text/unicode_text.hpp"
#include "game-assets/text_numbers/standard_number_syntax.hpp"

namespace kelvane_game_assets::audio {

namespace {

std::string trimmed_lower(std::string_view text) {
    std::string out(kelvane_fpk::text::trim_white_space(text));
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

AudioDocumentError invalid_value(const OrderedSourceElement& element, std::string_view name, std::string_view value) {
    return AudioDocumentError{fmt::format("invalid {}: {}", name, value), element.span};
}

}  // namespace

StableId audio_cue_id(std::string_view name) {
    return kelvane_game_data::stable_id::stable_id_from_name("audio-cue:" + trimmed_lower(name));
}

StableId audio_stage_id(std::string_view name) {
    return kelvane_game_data::stable_id::stable_id_from_name("audio-stage:" + trimmed_lower(name));
}

std::string normalize_audio_document_path(std::string_view path) {
    std::string out = trimmed_lower(path);
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

bool is_sound_factory_element(const OrderedSourceElement& element) {
    const std::string_view name = element.name.view();
    return name == "TQ2DSndFactory" || name == "TQ3DSndFactory" || name == "TQAmbient2DSndFactory" ||
           name == "TQAmbient3DSndFactory";
}

bool contains_sound_factory_element(const OrderedSourceElement& element) {
    if (is_sound_factory_element(element))
        return true;
    for (const OrderedSourceElement& child : element.child_elements())
        if (contains_sound_factory_element(child))
            return true;
    return false;
}

std::optional<std::string_view> find_source_attribute_ignore_case(const OrderedSourceElement& element,
                                                                  std::string_view name) {
    for (const auto& attribute : element.attributes)
        if (kelvane_fpk::archive::equals_ignore_ascii_case(attribute.name.view(), name))
            return attribute.value.view();
    return std::nullopt;
}

tl::expected<std::string_view, AudioDocumentError> read_required_source_attribute(const OrderedSourceDocument&,
                                                                                  const OrderedSourceElement& element,
                                                                                  std::string_view name) {
    if (const auto value = find_source_attribute_ignore_case(element, name))
        return *value;
    return tl::unexpected(AudioDocumentError{fmt::format("missing {}", name), element.span});
}

tl::expected<std::optional<float>, AudioDocumentError> read_audio_f32_attribute(const OrderedSourceElement& element,
                                                                                std::string_view name) {
    const auto raw = find_source_attribute_ignore_case(element, name);
    if (!raw)
        return std::nullopt;
    std::string_view number = kelvane_fpk::text::trim_white_space(*raw);
    while (!number.empty() && (number.back() == 'f' || number.back() == 'F'))
        number.remove_suffix(1);
    number = kelvane_fpk::text::trim_white_space(number);
    if (number.empty())
        return std::nullopt;
    if (const auto value = text_numbers::parse_standard_f32(number))
        return value;
    return tl::unexpected(invalid_value(element, name, *raw));
}

tl::expected<bool, AudioDocumentError> read_audio_bool_attribute(const OrderedSourceElement& element,
                                                                 std::string_view name) {
    const auto raw = find_source_attribute_ignore_case(element, name);
    if (!raw)
        return false;
    const std::string word = trimmed_lower(*raw);
    if (word == "1" || word == "yes" || word == "on" || word == "true")
        return true;
    if (word == "0" || word == "no" || word == "off" || word == "false")
        return false;
    return tl::unexpected(invalid_value(element, name, *raw));
}

tl::expected<bool, AudioDocumentError> read_inherited_audio_bool_attribute(const OrderedSourceElement& variant,
                                                                           const OrderedSourceElement& factory,
                                                                           std::string_view name) {
    return read_audio_bool_attribute(find_source_attribute_ignore_case(variant, name) ? variant : factory, name);
}

tl::expected<std::optional<float>, AudioDocumentError> read_inherited_audio_f32_attribute(
    const OrderedSourceElement& variant, const OrderedSourceElement& factory, std::string_view name) {
    auto own = read_audio_f32_attribute(variant, name);
    if (!own || *own)
        return own;
    return read_audio_f32_attribute(factory, name);
}

}  // namespace kelvane_game_assets::audio
