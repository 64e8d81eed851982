#include "game-assets/lua_script/lua50_chunk_translation.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/core.h>

#include "game-assets/lua_script/lua_chunk_verification.hpp"

namespace kelvane_game_assets::lua_script {

namespace {

// The Lua 5.0 instruction set: opcode in bits 0-5, C in 6-14, B in 15-23, A in 24-31; Bx is C and B together.
namespace lua50 {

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
    POW,
    UNM,
    NOT,
    CONCAT,
    JMP,
    EQ,
    LT,
    LE,
    TEST,
    CALL,
    TAILCALL,
    RETURN,
    FORLOOP,
    TFORLOOP,
    TFORPREP,
    SETLIST,
    SETLISTO,
    CLOSE,
    CLOSURE,
};

constexpr std::uint32_t kOpcodeCount = 35;
// Register-or-constant operands at or above this value name constant (value - 250).
constexpr std::uint32_t kFirstConstantOperand = 250;
constexpr std::uint32_t kFieldsPerFlush = 32;

constexpr std::uint32_t opcode(std::uint32_t i) {
    return i & 0x3F;
}
constexpr std::uint32_t arg_c(std::uint32_t i) {
    return (i >> 6) & 0x1FF;
}
constexpr std::uint32_t arg_b(std::uint32_t i) {
    return (i >> 15) & 0x1FF;
}
constexpr std::uint32_t arg_a(std::uint32_t i) {
    return i >> 24;
}
constexpr std::uint32_t arg_bx(std::uint32_t i) {
    return (i >> 6) & 0x3FFFF;
}
constexpr std::int32_t arg_sbx(std::uint32_t i) {
    return static_cast<std::int32_t>(arg_bx(i)) - 131071;
}

// The array size of a 5.0 NEWTABLE: xxx << mmmmm.
std::uint64_t decode_table_size(std::uint32_t encoded) {
    const std::uint32_t shift = encoded >> 3;
    if (shift >= 40)
        return kMaxTableSizeHint;
    return std::min<std::uint64_t>(std::uint64_t{encoded & 7} << shift, kMaxTableSizeHint);
}

}  // namespace lua50

namespace op51 = lua51;

// The 5.1 opcode of a 5.0 instruction whose B and C are both register-or-constant operands.
std::uint32_t two_operand_opcode(std::uint32_t op) {
    switch (op) {
        case lua50::SETTABLE:
            return op51::SETTABLE;
        case lua50::ADD:
            return op51::ADD;
        case lua50::SUB:
            return op51::SUB;
        case lua50::MUL:
            return op51::MUL;
        case lua50::DIV:
            return op51::DIV;
        case lua50::POW:
            return op51::POW;
        case lua50::EQ:
            return op51::EQ;
        case lua50::LT:
            return op51::LT;
        default:
            return op51::LE;
    }
}

// One translated instruction; jumps are patched once every instruction has its final position.
struct Emitted {
    enum class Jump : std::uint8_t { None, ToOld, ToLocal };

    std::uint32_t instruction = 0;
    Jump jump = Jump::None;
    // An old instruction index (ToOld), or an index into the same expansion (ToLocal).
    std::int64_t target = 0;
};

class PrototypeTranslator {
public:
    PrototypeTranslator(LuaPrototype& f, std::string path)
        : f_(f),
          path_(std::move(path)),
          scratch_(f.max_stack_size),
          stack_needed_(std::max<std::uint32_t>(f.max_stack_size, 2)) {}

    tl::expected<void, LuaChunkError> run() {
        // Loops are first translated to 5.1's FORPREP and FORLOOP pair; when the verifier cannot show that the
        // body leaves the control registers to the loop (5.0 code may assign the loop variable, or capture it in a
        // closure), every loop of the function is checked on each turn instead, as 5.0 did.
        const LuaPrototype original = without_nested(f_);
        if (!translate())
            return tl::unexpected(LuaChunkError{std::move(error_)});
        if (!verify_lua51_function(f_)) {
            restore(original);
            guard_loops_ = true;
            if (!translate())
                return tl::unexpected(LuaChunkError{std::move(error_)});
        }
        for (std::size_t i = 0; i < f_.prototypes.size(); ++i) {
            auto nested = PrototypeTranslator(f_.prototypes[i], fmt::format("{}.{}", path_, i)).run();
            if (!nested)
                return nested;
        }
        return {};
    }

private:
    static LuaPrototype without_nested(const LuaPrototype& f) {
        LuaPrototype copy;
        copy.code = f.code;
        copy.constants = f.constants;
        copy.line_info = f.line_info;
        copy.local_variables = f.local_variables;
        copy.max_stack_size = f.max_stack_size;
        copy.vararg_flags = f.vararg_flags;
        copy.last_line_defined = f.last_line_defined;
        return copy;
    }
    void restore(const LuaPrototype& original) {
        f_.code = original.code;
        f_.constants = original.constants;
        f_.line_info = original.line_info;
        f_.local_variables = original.local_variables;
        f_.max_stack_size = original.max_stack_size;
        f_.vararg_flags = original.vararg_flags;
        f_.last_line_defined = original.last_line_defined;
        scratch_ = f_.max_stack_size;
        stack_needed_ = std::max<std::uint32_t>(f_.max_stack_size, 2);
    }

    bool fail(std::string what) {
        error_ = fmt::format("lua 5.0 function {}: {}", path_, what);
        return false;
    }
    bool fail_at(std::size_t pc, std::string_view what) { return fail(fmt::format("{} at instruction {}", what, pc)); }

    std::int64_t old_jump_target(std::size_t pc) const {
        return static_cast<std::int64_t>(pc) + 1 + lua50::arg_sbx(f_.code[pc]);
    }

    bool check_structure() {
        const std::size_t n = f_.code.size();
        if (n == 0)
            return fail("function has no code");
        for (std::size_t pc = 0; pc < n; ++pc) {
            const std::uint32_t op = lua50::opcode(f_.code[pc]);
            if (op >= lua50::kOpcodeCount)
                return fail_at(pc, fmt::format("unknown opcode {}", op));
            if (op == lua50::JMP || op == lua50::FORLOOP || op == lua50::TFORPREP) {
                const std::int64_t target = old_jump_target(pc);
                if (target < 0 || target >= static_cast<std::int64_t>(n))
                    return fail_at(pc, fmt::format("jump target {} is outside the code", target));
            }
            const bool test =
                op == lua50::EQ || op == lua50::LT || op == lua50::LE || op == lua50::TEST || op == lua50::TFORLOOP;
            if (test && (pc + 2 >= n || lua50::opcode(f_.code[pc + 1]) != lua50::JMP))
                return fail_at(pc, "test is not followed by JMP");
        }
        return true;
    }

    // The numeric for loop's start, "SUB A A A+2; JMP to FORLOOP A, which jumps back behind the JMP", is one
    // FORPREP in 5.1.
    bool starts_numeric_for(std::size_t pc) const {
        const std::uint32_t i = f_.code[pc];
        const std::uint32_t a = lua50::arg_a(i);
        if (lua50::opcode(i) != lua50::SUB || lua50::arg_b(i) != a || lua50::arg_c(i) != a + 2 ||
            pc + 1 >= f_.code.size() || lua50::opcode(f_.code[pc + 1]) != lua50::JMP)
            return false;
        const auto loop = static_cast<std::size_t>(old_jump_target(pc + 1));
        const std::uint32_t l = f_.code[loop];
        return lua50::opcode(l) == lua50::FORLOOP && lua50::arg_a(l) == a &&
               old_jump_target(loop) == static_cast<std::int64_t>(pc) + 2;
    }

    bool registers_fit(std::size_t pc, std::uint32_t highest) {
        return highest < op51::kMaxStack || fail_at(pc, fmt::format("register {} does not fit 5.1", highest));
    }
    void need_stack(std::uint32_t size) { stack_needed_ = std::max(stack_needed_, size); }

    std::optional<std::uint32_t> constant(LuaConstant value) {
        const auto found = std::find(f_.constants.begin(), f_.constants.end(), value);
        const auto index = static_cast<std::size_t>(found - f_.constants.begin());
        if (found == f_.constants.end()) {
            if (f_.constants.size() > op51::kMaxArgBx) {
                fail("constant table is full");
                return std::nullopt;
            }
            f_.constants.push_back(std::move(value));
        }
        return static_cast<std::uint32_t>(index);
    }

    // A 5.1 register-or-constant operand; a constant beyond 255 is first loaded into the next scratch register.
    std::uint32_t rk(std::uint32_t operand, std::vector<Emitted>& out, std::uint32_t& scratch_used) {
        if (operand < lua50::kFirstConstantOperand)
            return operand;
        const std::uint32_t index = operand - lua50::kFirstConstantOperand;
        if (index < op51::kConstantBit)
            return op51::kConstantBit | index;
        const std::uint32_t reg = scratch_ + scratch_used++;
        need_stack(reg + 1);
        out.insert(out.begin(), Emitted{op51::make_abx(op51::LOADK, reg, index)});
        return reg;
    }

    static Emitted plain(std::uint32_t instruction) { return Emitted{instruction}; }
    static Emitted jump_to_old(std::uint32_t op, std::uint32_t a, std::int64_t target) {
        return Emitted{op51::make_asbx(op, a, 0), Emitted::Jump::ToOld, target};
    }
    static Emitted jump_to_local(std::int64_t target) {
        return Emitted{op51::make_asbx(op51::JMP, 0, 0), Emitted::Jump::ToLocal, target};
    }

    bool translate_generic_for_prep(std::size_t pc, std::vector<Emitted>& out) {
        // 5.0 lets the generic for iterate a table directly: a table as the generator is replaced by `next` with
        // the table as its state. The sandbox's helper decides, so that no global of the script can change it.
        const std::uint32_t a = lua50::arg_a(f_.code[pc]);
        const auto helper = constant(std::string(kLua50ForIteratorGlobal));
        const std::uint32_t t = scratch_;
        if (!helper || !registers_fit(pc, a + 1) || !registers_fit(pc, t + 2))
            return false;
        need_stack(t + 3);
        out = {plain(op51::make_abx(op51::GETGLOBAL, t, *helper)), plain(op51::make_abc(op51::MOVE, t + 1, a, 0)),
               plain(op51::make_abc(op51::MOVE, t + 2, a + 1, 0)), plain(op51::make_abc(op51::CALL, t, 3, 3)),
               plain(op51::make_abc(op51::MOVE, a, t, 0)),         plain(op51::make_abc(op51::MOVE, a + 1, t + 1, 0)),
               jump_to_old(op51::JMP, 0, old_jump_target(pc))};
        return true;
    }

    // 5.0 keeps the generic for's variables from its third register on, 5.1 from the fourth: the call runs on a
    // copy of generator, state and control in scratch registers and the results are moved into place, on the way
    // back into the body and on the way out alike.
    bool translate_generic_for_loop(std::size_t pc, std::vector<Emitted>& out, std::size_t& jump_offset) {
        const std::uint32_t a = lua50::arg_a(f_.code[pc]);
        const std::uint32_t extra = lua50::arg_c(f_.code[pc]);
        const std::uint32_t t = scratch_;
        if (!registers_fit(pc, a + 2 + extra) || !registers_fit(pc, t + 3 + extra) || !registers_fit(pc, t + 5))
            return false;
        need_stack(std::max(t + 4 + extra, t + 6));
        out = {plain(op51::make_abc(op51::MOVE, t, a, 0)), plain(op51::make_abc(op51::MOVE, t + 1, a + 1, 0)),
               plain(op51::make_abc(op51::MOVE, t + 2, a + 2, 0)),
               plain(op51::make_abc(op51::TFORLOOP, t, 0, extra + 1))};
        const std::int64_t continue_moves = 6;
        const std::int64_t exit_moves = continue_moves + extra + 2;
        out.push_back(jump_to_local(continue_moves));
        out.push_back(jump_to_local(exit_moves));
        for (std::uint32_t v = 0; v <= extra; ++v)
            out.push_back(plain(op51::make_abc(op51::MOVE, a + 2 + v, t + 3 + v, 0)));
        jump_offset = out.size();
        out.push_back(jump_to_old(op51::JMP, 0, old_jump_target(pc + 1)));
        for (std::uint32_t v = 0; v <= extra; ++v)
            out.push_back(plain(op51::make_abc(op51::MOVE, a + 2 + v, t + 3 + v, 0)));
        return true;
    }

    // 5.0 stores constructor items in blocks of 32, 5.1 in blocks of 50: a block that starts on a 5.1 block
    // boundary stays one SETLIST, any other is stored item by item.
    bool translate_setlist(std::size_t pc, std::vector<Emitted>& out) {
        const std::uint32_t i = f_.code[pc];
        const bool open = lua50::opcode(i) == lua50::SETLISTO;
        const std::uint32_t a = lua50::arg_a(i);
        const std::uint32_t bx = lua50::arg_bx(i);
        const std::uint32_t first_key = bx - bx % lua50::kFieldsPerFlush;
        const std::uint32_t count = bx % lua50::kFieldsPerFlush + 1;
        if (first_key % op51::kFieldsPerFlush == 0) {
            const std::uint32_t block = first_key / op51::kFieldsPerFlush + 1;
            const std::uint32_t b = open ? 0 : count;
            if (block <= op51::kMaxArgBC) {
                out = {plain(op51::make_abc(op51::SETLIST, a, b, block))};
            } else {
                out = {plain(op51::make_abc(op51::SETLIST, a, b, 0)), plain(block)};
            }
            return true;
        }
        if (open)
            return fail_at(pc, fmt::format("open table constructor items from {} cannot be stored", first_key + 1));
        if (!registers_fit(pc, a + count))
            return false;
        for (std::uint32_t item = 1; item <= count; ++item) {
            const auto key = constant(static_cast<double>(first_key + item));
            if (!key)
                return false;
            if (*key < op51::kConstantBit) {
                out.push_back(plain(op51::make_abc(op51::SETTABLE, a, op51::kConstantBit | *key, a + item)));
            } else {
                need_stack(scratch_ + 1);
                out.push_back(plain(op51::make_abx(op51::LOADK, scratch_, *key)));
                out.push_back(plain(op51::make_abc(op51::SETTABLE, a, scratch_, a + item)));
            }
        }
        return true;
    }

    bool translate_instruction(std::size_t pc, std::vector<Emitted>& out, std::size_t& jump_offset) {
        const std::uint32_t i = f_.code[pc];
        const std::uint32_t op = lua50::opcode(i);
        const std::uint32_t a = lua50::arg_a(i);
        const std::uint32_t b = lua50::arg_b(i);
        const std::uint32_t c = lua50::arg_c(i);
        const std::uint32_t bx = lua50::arg_bx(i);
        std::uint32_t scratch_used = 0;
        switch (op) {
            case lua50::MOVE:
                out = {plain(op51::make_abc(op51::MOVE, a, b, 0))};
                return true;
            case lua50::LOADK:
                out = {plain(op51::make_abx(op51::LOADK, a, bx))};
                return true;
            case lua50::LOADBOOL:
                out = {plain(op51::make_abc(op51::LOADBOOL, a, b, c))};
                return true;
            case lua50::LOADNIL:
                out = {plain(op51::make_abc(op51::LOADNIL, a, b, 0))};
                return true;
            case lua50::GETUPVAL:
                out = {plain(op51::make_abc(op51::GETUPVAL, a, b, 0))};
                return true;
            case lua50::GETGLOBAL:
                out = {plain(op51::make_abx(op51::GETGLOBAL, a, bx))};
                return true;
            case lua50::SETGLOBAL:
                out = {plain(op51::make_abx(op51::SETGLOBAL, a, bx))};
                return true;
            case lua50::SETUPVAL:
                out = {plain(op51::make_abc(op51::SETUPVAL, a, b, 0))};
                return true;
            case lua50::GETTABLE:
            case lua50::SELF: {
                const std::uint32_t key = rk(c, out, scratch_used);
                out.push_back(plain(op51::make_abc(op == lua50::SELF ? op51::SELF : op51::GETTABLE, a, b, key)));
                return true;
            }
            case lua50::SETTABLE:
            case lua50::ADD:
            case lua50::SUB:
            case lua50::MUL:
            case lua50::DIV:
            case lua50::POW:
            case lua50::EQ:
            case lua50::LT:
            case lua50::LE: {
                if (op == lua50::SUB && !guard_loops_ && starts_numeric_for(pc)) {
                    // FORPREP takes the place of the JMP after it, so that FORLOOP returns right behind it.
                    out = {plain(op51::make_asbx(op51::JMP, 0, 0))};
                    return true;
                }
                const std::uint32_t left = rk(b, out, scratch_used);
                const std::uint32_t right = rk(c, out, scratch_used);
                out.push_back(plain(op51::make_abc(two_operand_opcode(op), a, left, right)));
                return true;
            }
            case lua50::NEWTABLE: {
                const std::uint64_t array = lua50::decode_table_size(b);
                const std::uint64_t hash = c == 0 ? 0 : std::uint64_t{1} << std::min<std::uint32_t>(c - 1, 20);
                out = {plain(op51::make_abc(op51::NEWTABLE, a, op51::encode_table_size(array),
                                            op51::encode_table_size(std::min(hash, kMaxTableSizeHint))))};
                return true;
            }
            case lua50::UNM:
                out = {plain(op51::make_abc(op51::UNM, a, b, 0))};
                return true;
            case lua50::NOT:
                out = {plain(op51::make_abc(op51::NOT, a, b, 0))};
                return true;
            case lua50::CONCAT:
                out = {plain(op51::make_abc(op51::CONCAT, a, b, c))};
                return true;
            case lua50::JMP:
                if (!guard_loops_ && pc > 0 && starts_numeric_for(pc - 1)) {
                    need_stack(lua50::arg_a(f_.code[pc - 1]) + 4);
                    out = {jump_to_old(op51::FORPREP, lua50::arg_a(f_.code[pc - 1]), old_jump_target(pc))};
                    return registers_fit(pc, lua50::arg_a(f_.code[pc - 1]) + 3);
                }
                out = {jump_to_old(op51::JMP, 0, old_jump_target(pc))};
                return true;
            case lua50::TEST:
                // 5.0 TEST both tests and copies; without a register to copy into it named the tested one.
                out = {plain(a == b ? op51::make_abc(op51::TEST, a, 0, c) : op51::make_abc(op51::TESTSET, a, b, c))};
                return true;
            case lua50::CALL:
                out = {plain(op51::make_abc(op51::CALL, a, b, c))};
                return true;
            case lua50::TAILCALL:
                out = {plain(op51::make_abc(op51::TAILCALL, a, b, c))};
                return true;
            case lua50::RETURN:
                out = {plain(op51::make_abc(op51::RETURN, a, b, 0))};
                return true;
            case lua50::FORLOOP: {
                need_stack(a + 4);
                const std::int64_t body = old_jump_target(pc);
                if (!guard_loops_ && body >= 2 && starts_numeric_for(static_cast<std::size_t>(body) - 2)) {
                    out = {jump_to_old(op51::FORLOOP, a, body)};
                } else {
                    // One step as 5.0 takes it, checked: the index steps forward, FORPREP checks the control
                    // registers and steps back, FORLOOP steps forward and loops.
                    out = {plain(op51::make_abc(op51::ADD, a, a, a + 2)),
                           Emitted{op51::make_asbx(op51::FORPREP, a, 0), Emitted::Jump::ToLocal, 2},
                           jump_to_old(op51::FORLOOP, a, body)};
                }
                return registers_fit(pc, a + 3);
            }
            case lua50::TFORLOOP:
                return translate_generic_for_loop(pc, out, jump_offset);
            case lua50::TFORPREP:
                return translate_generic_for_prep(pc, out);
            case lua50::SETLIST:
            case lua50::SETLISTO:
                return translate_setlist(pc, out);
            case lua50::CLOSE:
                out = {plain(op51::make_abc(op51::CLOSE, a, 0, 0))};
                return true;
            case lua50::CLOSURE:
                out = {plain(op51::make_abx(op51::CLOSURE, a, bx))};
                return true;
            default:
                return fail_at(pc, fmt::format("unknown opcode {}", op));
        }
    }

    bool translate() {
        if (!check_structure())
            return false;
        const std::size_t n = f_.code.size();
        std::vector<std::vector<Emitted>> expansions(n);
        // Where each old instruction now starts: an instruction and the offset in its owner's expansion (the
        // JMP after a 5.0 TFORLOOP belongs to the TFORLOOP's expansion).
        std::vector<std::pair<std::size_t, std::size_t>> owner(n);
        for (std::size_t pc = 0; pc < n; ++pc) {
            owner[pc] = {pc, 0};
            std::size_t jump_offset = 0;
            if (!translate_instruction(pc, expansions[pc], jump_offset))
                return false;
            if (lua50::opcode(f_.code[pc]) == lua50::TFORLOOP) {
                owner[pc + 1] = {pc, jump_offset};
                ++pc;
            }
        }
        for (std::size_t pc = 0; pc + 1 < n; ++pc) {
            const std::uint32_t i = f_.code[pc];
            if (lua50::opcode(i) == lua50::LOADBOOL && lua50::arg_c(i) != 0 &&
                (owner[pc + 1].first != pc + 1 || expansions[pc + 1].size() != 1))
                return fail_at(pc, "LOADBOOL skips an instruction that 5.1 spells differently");
        }

        std::vector<std::size_t> start(n + 1, 0);
        for (std::size_t pc = 0; pc < n; ++pc)
            start[pc + 1] = start[pc] + expansions[pc].size();
        const std::size_t new_size = start[n];
        const auto position = [&](std::size_t old_pc) { return start[owner[old_pc].first] + owner[old_pc].second; };

        std::vector<std::uint32_t> code;
        std::vector<std::int32_t> lines;
        code.reserve(new_size);
        for (std::size_t pc = 0; pc < n; ++pc) {
            for (std::size_t k = 0; k < expansions[pc].size(); ++k) {
                Emitted e = expansions[pc][k];
                const std::size_t at = start[pc] + k;
                if (e.jump != Emitted::Jump::None) {
                    const std::size_t target = e.jump == Emitted::Jump::ToOld
                                                   ? position(static_cast<std::size_t>(e.target))
                                                   : start[pc] + static_cast<std::size_t>(e.target);
                    const std::int64_t offset = static_cast<std::int64_t>(target) - static_cast<std::int64_t>(at) - 1;
                    if (offset < -op51::kMaxArgSBx || offset > op51::kMaxArgSBx + 1)
                        return fail_at(pc, "jump is too long after translation");
                    e.instruction = op51::make_asbx(op51::opcode(e.instruction), op51::arg_a(e.instruction),
                                                    static_cast<std::int32_t>(offset));
                }
                code.push_back(e.instruction);
                if (f_.line_info.size() == n)
                    lines.push_back(f_.line_info[pc]);
            }
        }
        if (!f_.line_info.empty() && f_.line_info.size() != n)
            return fail(fmt::format("{} line entries for {} instructions", f_.line_info.size(), n));
        if (stack_needed_ > op51::kMaxStack)
            return fail(fmt::format("translated function needs {} registers", stack_needed_));

        const auto moved = [&](std::int32_t old_pc) {
            if (old_pc < 0)
                return old_pc;
            if (static_cast<std::size_t>(old_pc) >= n)
                return static_cast<std::int32_t>(new_size);
            return static_cast<std::int32_t>(position(static_cast<std::size_t>(old_pc)));
        };
        for (LuaLocalVariable& local : f_.local_variables) {
            local.start_pc = moved(local.start_pc);
            local.end_pc = moved(local.end_pc);
        }
        f_.code = std::move(code);
        f_.line_info = std::move(lines);
        f_.max_stack_size = static_cast<std::uint8_t>(stack_needed_);
        f_.last_line_defined = 0;
        // A 5.0 vararg function receives its extra arguments in the table `arg`, which 5.1 still builds for
        // functions flagged as needing it.
        if (f_.vararg_flags != 0)
            f_.vararg_flags = op51::kVarargHasArg | op51::kVarargIsVararg | op51::kVarargNeedsArg;
        return true;
    }

    LuaPrototype& f_;
    std::string path_;
    std::string error_;
    // The first register above the function's own, where translated sequences keep passing values.
    std::uint32_t scratch_;
    std::uint32_t stack_needed_;
    bool guard_loops_ = false;
};

void bound_table_size_hints(LuaPrototype& f) {
    for (std::uint32_t& instruction : f.code) {
        if (op51::opcode(instruction) != op51::NEWTABLE)
            continue;
        const auto bounded = [](std::uint32_t encoded) {
            return op51::decode_table_size(encoded) > kMaxTableSizeHint ? op51::encode_table_size(kMaxTableSizeHint)
                                                                        : encoded;
        };
        instruction = op51::make_abc(op51::NEWTABLE, op51::arg_a(instruction), bounded(op51::arg_b(instruction)),
                                     bounded(op51::arg_c(instruction)));
    }
    for (LuaPrototype& nested : f.prototypes)
        bound_table_size_hints(nested);
}

}  // namespace

tl::expected<void, LuaChunkError> translate_lua50_prototype(LuaPrototype& main) {
    return PrototypeTranslator(main, "main").run();
}

void bound_lua51_table_size_hints(LuaPrototype& main) {
    bound_table_size_hints(main);
}

}  // namespace kelvane_game_assets::lua_script
