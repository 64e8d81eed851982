#include "game-assets/lua_script/lua_chunk_serialization.hpp"

#include <cmath>
#include <string>
#include <utility>
#include <variant>

#include <fmt/core.h>

namespace kelvane_game_assets::lua_script {

namespace {

constexpr std::uint8_t kEscape = 0x1B;
constexpr std::string_view kSignature = "\x1bLua";
// The number a 5.0 header stores so that readers can recognise the number format.
constexpr double kLua50TestNumber = 3.14159265358979323846e7;

constexpr std::uint8_t kTypeNil = 0;
constexpr std::uint8_t kTypeBoolean = 1;
constexpr std::uint8_t kTypeNumber = 3;
constexpr std::uint8_t kTypeString = 4;

constexpr std::size_t kMaxConstants = lua51::kMaxArgBx + 1;
constexpr std::size_t kMaxPrototypes = lua51::kMaxArgBx + 1;
constexpr std::size_t kMaxLocalVariables = std::size_t{1} << 24;
constexpr std::size_t kMaxUpvalueNames = 255;

class ChunkBodyReader {
public:
    ChunkBodyReader(LuaChunkReader& reader, LuaChunkVersion version) : in_(reader), version_(version) {}

    LuaPrototype function(std::size_t depth) {
        LuaPrototype f;
        if (depth > kMaxLuaFunctionNesting) {
            in_.fail(fmt::format("lua chunk nests functions deeper than {}", kMaxLuaFunctionNesting));
            return f;
        }
        f.source = in_.string();
        f.line_defined = in_.integer();
        if (version_ == LuaChunkVersion::Lua51)
            f.last_line_defined = in_.integer();
        f.upvalue_count = in_.byte();
        f.parameter_count = in_.byte();
        f.vararg_flags = in_.byte();
        f.max_stack_size = in_.byte();
        if (version_ == LuaChunkVersion::Lua51) {
            code(f);
            constants(f, depth);
            line_info(f);
            local_variables(f);
            upvalue_names(f);
        } else {
            line_info(f);
            local_variables(f);
            upvalue_names(f);
            constants(f, depth);
            code(f);
        }
        return f;
    }

private:
    std::size_t size_t_bytes() const { return in_.layout().size_t_size; }
    std::size_t int_bytes() const { return in_.layout().int_size; }
    // The fewest bytes one stored function takes: its source size, the integers (line numbers and six counts)
    // and four single bytes.
    std::size_t min_function_bytes() const {
        const std::size_t integers = version_ == LuaChunkVersion::Lua51 ? 8 : 7;
        return size_t_bytes() + integers * int_bytes() + 4;
    }

    std::string required_string(std::string_view what) {
        std::optional<std::string> text = in_.string();
        if (!text && !in_.failed())
            in_.fail(fmt::format("lua chunk has a {} without a name", what));
        return text ? std::move(*text) : std::string();
    }

    void code(LuaPrototype& f) {
        const std::size_t n = in_.count(4, kMaxLuaInstructions, "instruction");
        f.code.reserve(n);
        for (std::size_t i = 0; i < n && !in_.failed(); ++i)
            f.code.push_back(in_.instruction());
    }

    void constants(LuaPrototype& f, std::size_t depth) {
        const std::size_t n = in_.count(1, kMaxConstants, "constant");
        f.constants.reserve(n);
        for (std::size_t i = 0; i < n && !in_.failed(); ++i) {
            const std::uint8_t type = in_.byte();
            if (type == kTypeNil) {
                f.constants.emplace_back(std::monostate{});
            } else if (type == kTypeBoolean && version_ == LuaChunkVersion::Lua51) {
                f.constants.emplace_back(in_.byte() != 0);
            } else if (type == kTypeNumber) {
                f.constants.emplace_back(in_.number());
            } else if (type == kTypeString) {
                f.constants.emplace_back(required_string("string constant"));
            } else if (!in_.failed()) {
                in_.fail(fmt::format("lua chunk has a constant of unknown type {}", type));
            }
        }
        const std::size_t p = in_.count(min_function_bytes(), kMaxPrototypes, "function");
        f.prototypes.reserve(p);
        for (std::size_t i = 0; i < p && !in_.failed(); ++i)
            f.prototypes.push_back(function(depth + 1));
    }

    void line_info(LuaPrototype& f) {
        const std::size_t n = in_.count(int_bytes(), kMaxLuaInstructions, "line");
        f.line_info.reserve(n);
        for (std::size_t i = 0; i < n && !in_.failed(); ++i)
            f.line_info.push_back(in_.integer());
    }

    void local_variables(LuaPrototype& f) {
        const std::size_t n = in_.count(size_t_bytes() + 2 * int_bytes(), kMaxLocalVariables, "local variable");
        f.local_variables.reserve(n);
        for (std::size_t i = 0; i < n && !in_.failed(); ++i) {
            LuaLocalVariable local;
            local.name = required_string("local variable");
            local.start_pc = in_.integer();
            local.end_pc = in_.integer();
            f.local_variables.push_back(std::move(local));
        }
    }

    void upvalue_names(LuaPrototype& f) {
        const std::size_t n = in_.count(size_t_bytes(), kMaxUpvalueNames, "upvalue name");
        f.upvalue_names.reserve(n);
        for (std::size_t i = 0; i < n && !in_.failed(); ++i)
            f.upvalue_names.push_back(required_string("upvalue"));
    }

    LuaChunkReader& in_;
    LuaChunkVersion version_;
};

tl::expected<LuaChunkLayout, LuaChunkError> read_layout(LuaChunkReader& in, LuaChunkVersion version) {
    LuaChunkLayout layout;
    if (version == LuaChunkVersion::Lua51) {
        const std::uint8_t format = in.byte();
        if (!in.failed() && format != 0)
            return tl::unexpected(LuaChunkError{fmt::format("unsupported lua chunk format {}", format)});
    }
    const std::uint8_t endianness = in.byte();
    layout.int_size = in.byte();
    layout.size_t_size = in.byte();
    layout.instruction_size = in.byte();
    if (version == LuaChunkVersion::Lua50) {
        const std::uint8_t op = in.byte();
        const std::uint8_t a = in.byte();
        const std::uint8_t b = in.byte();
        const std::uint8_t c = in.byte();
        if (!in.failed() && (op != 6 || a != 8 || b != 9 || c != 9))
            return tl::unexpected(LuaChunkError{
                fmt::format("unsupported lua 5.0 instruction fields of {}, {}, {} and {} bits", op, a, b, c)});
    }
    layout.number_size = in.byte();
    std::uint8_t integral = 0;
    if (version == LuaChunkVersion::Lua51)
        integral = in.byte();
    if (in.failed())
        return tl::unexpected(LuaChunkError{in.error()});

    if (endianness > 1)
        return tl::unexpected(LuaChunkError{fmt::format("unsupported lua chunk byte order {}", endianness)});
    layout.big_endian = endianness == 0;
    const auto four_or_eight = [](std::uint8_t size) { return size == 4 || size == 8; };
    if (!four_or_eight(layout.int_size) || !four_or_eight(layout.size_t_size) || layout.instruction_size != 4 ||
        !four_or_eight(layout.number_size) || integral > 1)
        return tl::unexpected(LuaChunkError{fmt::format(
            "unsupported lua chunk layout: {}-byte integers, {}-byte sizes, {}-byte instructions, {}-byte numbers",
            layout.int_size, layout.size_t_size, layout.instruction_size, layout.number_size)});
    layout.integral_numbers = integral == 1;
    in.set_layout(layout);

    if (version == LuaChunkVersion::Lua50) {
        const double test = in.number();
        if (in.failed())
            return tl::unexpected(LuaChunkError{in.error()});
        if (!(std::fabs(test) < 1e15) || static_cast<std::int64_t>(test) != static_cast<std::int64_t>(kLua50TestNumber))
            return tl::unexpected(LuaChunkError{"unknown number format in lua 5.0 chunk"});
    }
    return layout;
}

void write_function(LuaChunkWriter& out, const LuaPrototype& f) {
    out.string(f.source);
    out.integer(f.line_defined);
    out.integer(f.last_line_defined);
    out.byte(f.upvalue_count);
    out.byte(f.parameter_count);
    out.byte(f.vararg_flags);
    out.byte(f.max_stack_size);
    out.integer(static_cast<std::int32_t>(f.code.size()));
    for (std::uint32_t instruction : f.code)
        out.instruction(instruction);
    out.integer(static_cast<std::int32_t>(f.constants.size()));
    for (const LuaConstant& constant : f.constants) {
        if (std::holds_alternative<std::monostate>(constant)) {
            out.byte(kTypeNil);
        } else if (const bool* boolean = std::get_if<bool>(&constant)) {
            out.byte(kTypeBoolean);
            out.byte(*boolean ? 1 : 0);
        } else if (const double* number = std::get_if<double>(&constant)) {
            out.byte(kTypeNumber);
            out.number(*number);
        } else {
            out.byte(kTypeString);
            out.string(std::get<std::string>(constant));
        }
    }
    out.integer(static_cast<std::int32_t>(f.prototypes.size()));
    for (const LuaPrototype& nested : f.prototypes)
        write_function(out, nested);
    out.integer(static_cast<std::int32_t>(f.line_info.size()));
    for (std::int32_t line : f.line_info)
        out.integer(line);
    out.integer(static_cast<std::int32_t>(f.local_variables.size()));
    for (const LuaLocalVariable& local : f.local_variables) {
        out.string(local.name);
        out.integer(local.start_pc);
        out.integer(local.end_pc);
    }
    out.integer(static_cast<std::int32_t>(f.upvalue_names.size()));
    for (const std::string& name : f.upvalue_names)
        out.string(name);
}

}  // namespace

bool is_precompiled_lua_chunk(std::span<const std::byte> bytes) {
    return !bytes.empty() && std::to_integer<std::uint8_t>(bytes[0]) == kEscape;
}

tl::expected<LuaChunk, LuaChunkError> read_lua_chunk(std::span<const std::byte> bytes) {
    LuaChunkReader in(bytes);
    const auto signature = in.take(kSignature.size());
    if (in.failed() ||
        std::string_view(reinterpret_cast<const char*>(signature.data()), signature.size()) != kSignature)
        return tl::unexpected(LuaChunkError{"not a precompiled lua chunk"});
    const std::uint8_t version_byte = in.byte();
    if (in.failed())
        return tl::unexpected(LuaChunkError{in.error()});
    if (version_byte != 0x50 && version_byte != 0x51)
        return tl::unexpected(LuaChunkError{fmt::format("unsupported lua chunk version {:#04x}", version_byte)});

    LuaChunk chunk;
    chunk.version = static_cast<LuaChunkVersion>(version_byte);
    auto layout = read_layout(in, chunk.version);
    if (!layout)
        return tl::unexpected(std::move(layout.error()));
    chunk.layout = *layout;
    chunk.main = ChunkBodyReader(in, chunk.version).function(0);
    if (in.failed())
        return tl::unexpected(LuaChunkError{in.error()});
    return chunk;
}

std::vector<std::byte> write_lua51_chunk(const LuaPrototype& main) {
    LuaChunkWriter out;
    out.raw(kSignature);
    out.byte(0x51);
    out.byte(0);  // official format
    out.byte(1);  // little-endian
    out.byte(kInterpreterChunkLayout.int_size);
    out.byte(kInterpreterChunkLayout.size_t_size);
    out.byte(kInterpreterChunkLayout.instruction_size);
    out.byte(kInterpreterChunkLayout.number_size);
    out.byte(0);  // floating-point numbers
    write_function(out, main);
    return out.take();
}

}  // namespace kelvane_game_assets::lua_script
