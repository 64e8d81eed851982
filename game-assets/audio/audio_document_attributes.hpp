// How sound documents are read: element names compared exactly, attribute names without regard to ASCII case;
// numbers may carry trailing "f" letters; booleans are words; cue and stage ids are hashed from trimmed,
// lower-cased names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "game-assets/audio/audio_asset_types.hpp"
#include "game-assets/source_document/source_document.hpp"

namespace kelvane_game_assets::audio {

using source_document::OrderedSourceDocument;
using source_document::OrderedSourceElement;

// `stable_id_from_name` of "audio-cue:" and the name trimmed and ASCII lower-cased.
StableId audio_cue_id(std::string_view name);
// `stable_id_from_name` of "audio-stage:" and the name trimmed and ASCII lower-cased.
StableId audio_stage_id(std::string_view name);

// The path trimmed, backslashes turned into "/", ASCII lower-cased.
std::string normalize_audio_document_path(std::string_view path);

// "TQ2DSndFactory", "TQ3DSndFactory", "TQAmbient2DSndFactory" or "TQAmbient3DSndFactory", exactly.
bool is_sound_factory_element(const OrderedSourceElement& element);

// Whether the element or any element below it is a sound factory.
bool contains_sound_factory_element(const OrderedSourceElement& element);

// The value, as written, of the first attribute whose name equals `name` ignoring ASCII case.
std::optional<std::string_view> find_source_attribute_ignore_case(const OrderedSourceElement& element,
                                                                  std::string_view name);

// The attribute's value (untrimmed), or "missing {name}" with the element's span.
tl::expected<std::string_view, AudioDocumentError> read_required_source_attribute(const OrderedSourceDocument& document,
                                                                                  const OrderedSourceElement& element,
                                                                                  std::string_view name);

// Absent or empty (after trimming and dropping trailing "f"/"F"): none; otherwise the float, or
// "invalid {name}: {raw value}".
tl::expected<std::optional<float>, AudioDocumentError> read_audio_f32_attribute(const OrderedSourceElement& element,
                                                                                std::string_view name);

// Absent: false; "1", "yes", "on", "true" / "0", "no", "off", "false" (trimmed, any case); otherwise
// "invalid {name}: {raw value}".
tl::expected<bool, AudioDocumentError> read_audio_bool_attribute(const OrderedSourceElement& element,
                                                                 std::string_view name);

// The variant's attribute when the variant has one of that name, else the factory's.
tl::expected<bool, AudioDocumentError> read_inherited_audio_bool_attribute(const OrderedSourceElement& variant,
                                                                           const OrderedSourceElement& factory,
                                                                           std::string_view name);

// The variant's number, else (when it gives none) the factory's; an error on the variant is final.
tl::expected<std::optional<float>, AudioDocumentError> read_inherited_audio_f32_attribute(
    const OrderedSourceElement& variant, const OrderedSourceElement& factory, std::string_view name);

}  // namespace kelvane_game_assets::audio
