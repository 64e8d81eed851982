#include "game-assets/world_definitions/behavior_auxiliary_source_document_lowering/lowering_diagnostics.hpp"

#include "game-assets/source_document/path.hpp"

namespace kelvane_game_assets::world_definitions {

std::optional<std::uint32_t> parse_unsigned_whole_number(std::string_view text, std::uint32_t limit) {
    if (text.starts_with('+'))
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        if (value > limit)
            return std::nullopt;
    }
    return value;
}

std::optional<std::string_view> find_required_attribute(const source_document::OrderedSourceDocument& document,
                                                        const source_document::OrderedSourceElement& element,
                                                        std::string_view name,
                                                        std::vector<LoweringDiagnostic>& diagnostics) {
    if (const source_document::SourceText* value = element.attribute(name))
        return value->view();
    diagnostics.emplace_back(MissingAttributeDiagnostic{
        element.span, source_document::normalized_source_path_string(document), element.name.str(), std::string(name)});
    return std::nullopt;
}

std::optional<std::uint16_t> read_required_u16_attribute(const source_document::OrderedSourceDocument& document,
                                                         const source_document::OrderedSourceElement& element,
                                                         std::string_view owner_label, std::string_view name,
                                                         std::vector<LoweringDiagnostic>& diagnostics) {
    const auto text = find_required_attribute(document, element, name, diagnostics);
    if (!text)
        return std::nullopt;
    const auto value = parse_unsigned_whole_number(*text, 65535);
    if (!value) {
        diagnostics.emplace_back(new_attribute_value_diagnostic(document, element.span, owner_label, name, *text));
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(*value);
}

InvalidAttributeValueDiagnostic new_attribute_value_diagnostic(const source_document::OrderedSourceDocument& document,
                                                               source_document::OrderedSourceDocumentSpan span,
                                                               std::string_view owner_label,
                                                               std::string_view attribute_name, std::string_view text) {
    return InvalidAttributeValueDiagnostic{span, source_document::normalized_source_path_string(document),
                                           std::string(owner_label), std::string(attribute_name), std::string(text)};
}

}  // namespace kelvane_game_assets::world_definitions
