// The in-memory form of a precompiled Lua chunk, shared by the chunk reader, the 5.0-to-5.1 translation, the
// verifier and the writer, and the Lua 5.1 instruction encoding they all use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kelvane_game_assets::lua_script {

// Why a chunk was refused; the message names the function (its path of prototype indices below the main
// function, "main" itself) and what was wrong.
struct LuaChunkError {
    std::string message;
};

// nil, boolean, number, string.
using LuaConstant = std::variant<std::monostate, bool, double, std::string>;

struct LuaLocalVariable {
    std::string name;
    std::int32_t start_pc = 0;
    std::int32_t end_pc = 0;
};

// One function prototype with its nested prototypes. `code` holds the instructions in the encoding of the chunk's
// version: Lua 5.0 instructions straight after reading a 5.0 chunk, Lua 5.1 instructions after translation.
struct LuaPrototype {
    // Absent: the function takes its parent's source name.
    std::optional<std::string> source;
    std::int32_t line_defined = 0;
    std::int32_t last_line_defined = 0;
    std::uint8_t upvalue_count = 0;
    std::uint8_t parameter_count = 0;
    std::uint8_t vararg_flags = 0;
    std::uint8_t max_stack_size = 0;
    std::vector<std::uint32_t> code;
    std::vector<LuaConstant> constants;
    std::vector<LuaPrototype> prototypes;
    // Empty, or one source line per instruction.
    std::vector<std::int32_t> line_info;
    std::vector<LuaLocalVariable> local_variables;
    // Empty, or one name per upvalue.
    std::vector<std::string> upvalue_names;
};

// The Lua 5.1 instruction set: opcode in bits 0-5, A in 6-13, C in 14-22, B in 23-31; Bx is B and C together.
namespace lua51 {

enum Opcode : std::uint8_t {
    MOVE,
    LOADK,
    LOADBOOL,
    LOADNIL,
    GETUPVAL,
    GETGLOBAL,
    GETTABLE,
    SETGLOBAL,
    SETUPVAL,
    SETTABLE,
    NEWTABLE,
    SELF,
    ADD,
    SUB,
    MUL,
    DIV,
    MOD,
    POW,
    UNM,
    NOT,
    LEN,
    CONCAT,
    JMP,
    EQ,
    LT,
    LE,
    TEST,
    TESTSET,
    CALL,
    TAILCALL,
    RETURN,
    FORLOOP,
    FORPREP,
    TFORLOOP,
    SETLIST,
    CLOSE,
    CLOSURE,
    VARARG,
};

inline constexpr std::uint32_t kOpcodeCount = 38;
inline constexpr std::uint32_t kMaxArgA = 255;
inline constexpr std::uint32_t kMaxArgBC = 511;
inline constexpr std::uint32_t kMaxArgBx = 262143;
inline constexpr std::int32_t kMaxArgSBx = 131071;
// RK operands at or above this value name the constant of their low eight bits.
inline constexpr std::uint32_t kConstantBit = 256;
// The interpreter's limit on a function's registers.
inline constexpr std::uint32_t kMaxStack = 250;
// Table-constructor items stored by one SETLIST block.
inline constexpr std::uint32_t kFieldsPerFlush = 50;

inline constexpr std::uint8_t kVarargHasArg = 1;
inline constexpr std::uint8_t kVarargIsVararg = 2;
inline constexpr std::uint8_t kVarargNeedsArg = 4;

constexpr std::uint32_t opcode(std::uint32_t i) {
    return i & 0x3F;
}
constexpr std::uint32_t arg_a(std::uint32_t i) {
    return (i >> 6) & 0xFF;
}
constexpr std::uint32_t arg_c(std::uint32_t i) {
    return (i >> 14) & 0x1FF;
}
constexpr std::uint32_t arg_b(std::uint32_t i) {
    return (i >> 23) & 0x1FF;
}
constexpr std::uint32_t arg_bx(std::uint32_t i) {
    return i >> 14;
}
constexpr std::int32_t arg_sbx(std::uint32_t i) {
    return static_cast<std::int32_t>(arg_bx(i)) - kMaxArgSBx;
}

constexpr std::uint32_t make_abc(std::uint32_t op, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    return op | (a << 6) | (c << 14) | (b << 23);
}
constexpr std::uint32_t make_abx(std::uint32_t op, std::uint32_t a, std::uint32_t bx) {
    return op | (a << 6) | (bx << 14);
}
constexpr std::uint32_t make_asbx(std::uint32_t op, std::uint32_t a, std::int32_t sbx) {
    return make_abx(op, a, static_cast<std::uint32_t>(sbx + kMaxArgSBx));
}

// The table sizes of NEWTABLE as the interpreter stores them: eeeeexxx is xxx below 8 and (1xxx) << (eeeee - 1)
// otherwise.
std::uint64_t decode_table_size(std::uint32_t encoded);
std::uint32_t encode_table_size(std::uint64_t size);

}  // namespace lua51

}  // namespace kelvane_game_assets::lua_script
