#include "game-assets/lua_script/lua_chunk_verification.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/core.h>

#include "game-assets/lua_script/lua_chunk_serialization.hpp"

namespace kelvane_game_assets::lua_script {

namespace {

using namespace lua51;

// What an instruction's B or C field holds: nothing (must be zero), an unchecked number, a register, or a
// register-or-constant.
enum class Arg : std::uint8_t { N, U, R, K };
enum class Form : std::uint8_t { ABC, ABx, AsBx };

struct OpInfo {
    const char* name;
    Form form;
    Arg b;
    Arg c;
    // Followed by a JMP that it takes or skips.
    bool test;
};

constexpr std::array<OpInfo, kOpcodeCount> kOps = {{
    {"MOVE", Form::ABC, Arg::R, Arg::N, false},     {"LOADK", Form::ABx, Arg::K, Arg::N, false},
    {"LOADBOOL", Form::ABC, Arg::U, Arg::U, false}, {"LOADNIL", Form::ABC, Arg::R, Arg::N, false},
    {"GETUPVAL", Form::ABC, Arg::U, Arg::N, false}, {"GETGLOBAL", Form::ABx, Arg::K, Arg::N, false},
    {"GETTABLE", Form::ABC, Arg::R, Arg::K, false}, {"SETGLOBAL", Form::ABx, Arg::K, Arg::N, false},
    {"SETUPVAL", Form::ABC, Arg::U, Arg::N, false}, {"SETTABLE", Form::ABC, Arg::K, Arg::K, false},
    {"NEWTABLE", Form::ABC, Arg::U, Arg::U, false}, {"SELF", Form::ABC, Arg::R, Arg::K, false},
    {"ADD", Form::ABC, Arg::K, Arg::K, false},      {"SUB", Form::ABC, Arg::K, Arg::K, false},
    {"MUL", Form::ABC, Arg::K, Arg::K, false},      {"DIV", Form::ABC, Arg::K, Arg::K, false},
    {"MOD", Form::ABC, Arg::K, Arg::K, false},      {"POW", Form::ABC, Arg::K, Arg::K, false},
    {"UNM", Form::ABC, Arg::R, Arg::N, false},      {"NOT", Form::ABC, Arg::R, Arg::N, false},
    {"LEN", Form::ABC, Arg::R, Arg::N, false},      {"CONCAT", Form::ABC, Arg::R, Arg::R, false},
    {"JMP", Form::AsBx, Arg::R, Arg::N, false},     {"EQ", Form::ABC, Arg::K, Arg::K, true},
    {"LT", Form::ABC, Arg::K, Arg::K, true},        {"LE", Form::ABC, Arg::K, Arg::K, true},
    {"TEST", Form::ABC, Arg::N, Arg::U, true},      {"TESTSET", Form::ABC, Arg::R, Arg::U, true},
    {"CALL", Form::ABC, Arg::U, Arg::U, false},     {"TAILCALL", Form::ABC, Arg::U, Arg::U, false},
    {"RETURN", Form::ABC, Arg::U, Arg::N, false},   {"FORLOOP", Form::AsBx, Arg::R, Arg::N, false},
    {"FORPREP", Form::AsBx, Arg::R, Arg::N, false}, {"TFORLOOP", Form::ABC, Arg::N, Arg::U, true},
    {"SETLIST", Form::ABC, Arg::U, Arg::U, false},  {"CLOSE", Form::ABC, Arg::N, Arg::N, false},
    {"CLOSURE", Form::ABx, Arg::U, Arg::N, false},  {"VARARG", Form::ABC, Arg::U, Arg::N, false},
}};

// The largest SETLIST block number whose keys still fit the interpreter's int.
constexpr std::uint32_t kMaxSetlistBlock = (std::numeric_limits<std::int32_t>::max() - 512) / kFieldsPerFlush;

class FunctionVerifier {
public:
    FunctionVerifier(const LuaPrototype& f, std::string path, bool nested = true)
        : f_(f), path_(std::move(path)), nested_(nested) {}

    tl::expected<void, LuaChunkError> run() {
        if (!check_header())
            return tl::unexpected(LuaChunkError{std::move(error_)});
        const std::size_t n = f_.code.size();
        data_.assign(n, false);
        entered_.assign(n, false);
        // Words that are operands of the instruction before them: a SETLIST block number, CLOSURE's captures.
        for (std::size_t pc = 0; pc < n; ++pc) {
            if (data_[pc])
                continue;
            const std::uint32_t i = f_.code[pc];
            std::size_t words = 0;
            if (opcode(i) == SETLIST && arg_c(i) == 0)
                words = 1;
            else if (opcode(i) == CLOSURE && arg_bx(i) < f_.prototypes.size())
                words = f_.prototypes[arg_bx(i)].upvalue_count;
            for (std::size_t j = pc + 1; j <= pc + words && j < n; ++j)
                data_[j] = true;
        }
        for (std::size_t pc = 0; pc < n; ++pc)
            if (!data_[pc] && !check_instruction(pc))
                return tl::unexpected(LuaChunkError{std::move(error_)});
        for (std::size_t pc = 0; pc < n; ++pc)
            if (!data_[pc] && !check_open_values(pc))
                return tl::unexpected(LuaChunkError{std::move(error_)});
        if (!check_numeric_loops())
            return tl::unexpected(LuaChunkError{std::move(error_)});
        for (std::size_t i = 0; nested_ && i < f_.prototypes.size(); ++i) {
            auto nested = FunctionVerifier(f_.prototypes[i], fmt::format("{}.{}", path_, i)).run();
            if (!nested)
                return nested;
        }
        return {};
    }

private:
    bool fail(std::string what) {
        error_ = fmt::format("lua function {}: {}", path_, what);
        return false;
    }
    bool fail_at(std::size_t pc, std::string_view what) {
        return fail(fmt::format("{} at instruction {} ({})", what, pc, kOps[opcode(f_.code[pc])].name));
    }

    bool check_header() {
        const std::uint32_t stack = f_.max_stack_size;
        if (stack > kMaxStack)
            return fail(fmt::format("stack size {} exceeds {}", stack, kMaxStack));
        const std::uint8_t vararg = f_.vararg_flags;
        if ((vararg & ~(kVarargHasArg | kVarargIsVararg | kVarargNeedsArg)) != 0 ||
            (vararg != 0 && (vararg & kVarargIsVararg) == 0) ||
            ((vararg & kVarargNeedsArg) != 0 && (vararg & kVarargHasArg) == 0))
            return fail(fmt::format("invalid vararg flags {}", vararg));
        if (std::uint32_t{f_.parameter_count} + ((vararg & kVarargHasArg) != 0 ? 1 : 0) > stack)
            return fail(fmt::format("{} parameters do not fit the stack size {}", f_.parameter_count, stack));
        if (!f_.upvalue_names.empty() && f_.upvalue_names.size() != f_.upvalue_count)
            return fail(fmt::format("{} upvalue names for {} upvalues", f_.upvalue_names.size(), f_.upvalue_count));
        if (!f_.line_info.empty() && f_.line_info.size() != f_.code.size())
            return fail(fmt::format("{} line entries for {} instructions", f_.line_info.size(), f_.code.size()));
        // The interpreter's loader refuses these when negative.
        if (f_.line_defined < 0 || f_.last_line_defined < 0)
            return fail("negative line number");
        for (const LuaLocalVariable& local : f_.local_variables)
            if (local.start_pc < 0 || local.end_pc < 0)
                return fail(fmt::format("local variable {} has a negative range", local.name));
        if (f_.code.empty() || f_.code.size() > kMaxLuaInstructions)
            return fail(fmt::format("{} instructions", f_.code.size()));
        if (opcode(f_.code.back()) != RETURN)
            return fail("code does not end with RETURN");
        return true;
    }

    bool register_ok(std::size_t pc, std::uint32_t r) {
        if (r < f_.max_stack_size)
            return true;
        return fail_at(pc, fmt::format("register {} is beyond the stack size {}", r, f_.max_stack_size));
    }

    bool argument_ok(std::size_t pc, std::uint32_t value, Arg mode) {
        switch (mode) {
            case Arg::N:
                return value == 0 || fail_at(pc, fmt::format("unused operand holds {}", value));
            case Arg::U:
                return true;
            case Arg::R:
                return register_ok(pc, value);
            case Arg::K:
                if ((value & kConstantBit) == 0)
                    return register_ok(pc, value);
                return constant_ok(pc, value & ~kConstantBit);
        }
        return false;
    }

    bool constant_ok(std::size_t pc, std::uint32_t index) {
        return index < f_.constants.size() ||
               fail_at(pc, fmt::format("constant {} is beyond the {} constants", index, f_.constants.size()));
    }

    // A place where execution continues other than by falling through from the instruction before it.
    bool entry_ok(std::size_t pc, std::int64_t target) {
        if (target < 0 || target >= static_cast<std::int64_t>(f_.code.size()))
            return fail_at(pc, fmt::format("jump target {} is outside the code", target));
        if (data_[static_cast<std::size_t>(target)])
            return fail_at(pc, fmt::format("jump target {} is an operand word", target));
        entered_[static_cast<std::size_t>(target)] = true;
        return true;
    }

    bool check_instruction(std::size_t pc) {
        const std::uint32_t i = f_.code[pc];
        const std::uint32_t op = opcode(i);
        if (op >= kOpcodeCount)
            return fail(fmt::format("unknown opcode {} at instruction {}", op, pc));
        const OpInfo& info = kOps[op];
        const std::uint32_t a = arg_a(i);
        const std::uint32_t b = arg_b(i);
        const std::uint32_t c = arg_c(i);
        const std::size_t n = f_.code.size();
        if (!register_ok(pc, a))
            return false;
        switch (info.form) {
            case Form::ABC:
                if (!argument_ok(pc, b, info.b) || !argument_ok(pc, c, info.c))
                    return false;
                break;
            case Form::ABx:
                if (info.b == Arg::K && !constant_ok(pc, arg_bx(i)))
                    return false;
                break;
            case Form::AsBx:
                if (!entry_ok(pc, static_cast<std::int64_t>(pc) + 1 + arg_sbx(i)))
                    return false;
                break;
        }
        if (info.test) {
            if (pc + 1 >= n || opcode(f_.code[pc + 1]) != JMP)
                return fail_at(pc, "test is not followed by JMP");
            if (!entry_ok(pc, static_cast<std::int64_t>(pc) + 2))
                return false;
        }

        switch (op) {
            case LOADBOOL:
                return c == 0 || entry_ok(pc, static_cast<std::int64_t>(pc) + 2);
            case LOADNIL:
                return b >= a || fail_at(pc, "register range is reversed");
            case GETUPVAL:
            case SETUPVAL:
                return b < f_.upvalue_count ||
                       fail_at(pc, fmt::format("upvalue {} is beyond the {} upvalues", b, f_.upvalue_count));
            case GETGLOBAL:
            case SETGLOBAL:
                return std::holds_alternative<std::string>(f_.constants[arg_bx(i)]) ||
                       fail_at(pc, "global name is not a string constant");
            case SELF:
                return register_ok(pc, a + 1);
            case CONCAT:
                return b < c || fail_at(pc, "concatenation needs two operands");
            case TFORLOOP:
                if (c < 1)
                    return fail_at(pc, "generic for has no variables");
                return register_ok(pc, a + 2 + c) && register_ok(pc, a + 5);
            case FORLOOP:
            case FORPREP:
                return register_ok(pc, a + 3);
            case CALL:
            case TAILCALL:
                if (b != 0 && !register_ok(pc, a + b - 1))
                    return false;
                if (op == TAILCALL && c != 0)
                    return fail_at(pc, "tail call does not keep all results");
                return c < 2 || register_ok(pc, a + c - 2);
            case RETURN:
                return b < 2 || register_ok(pc, a + b - 2);
            case SETLIST:
                if (b != 0 && !register_ok(pc, a + b))
                    return false;
                if (c == 0) {
                    if (pc + 1 >= n)
                        return fail_at(pc, "SETLIST count is missing");
                    const std::uint32_t block = f_.code[pc + 1];
                    if (block < 1 || block > kMaxSetlistBlock)
                        return fail_at(pc, fmt::format("SETLIST block {} is out of range", block));
                    return entry_ok(pc, static_cast<std::int64_t>(pc) + 2);
                }
                return true;
            case CLOSURE:
                return closure_ok(pc, arg_bx(i));
            case VARARG:
                if ((f_.vararg_flags & kVarargIsVararg) == 0 || (f_.vararg_flags & kVarargNeedsArg) != 0)
                    return fail_at(pc, "function does not take its extra arguments as values");
                return b < 2 || register_ok(pc, a + b - 2);
            default:
                return true;
        }
    }

    bool closure_ok(std::size_t pc, std::uint32_t index) {
        if (index >= f_.prototypes.size())
            return fail_at(pc, fmt::format("function {} is beyond the {} functions", index, f_.prototypes.size()));
        const std::size_t captures = f_.prototypes[index].upvalue_count;
        if (pc + captures >= f_.code.size())
            return fail_at(pc, "upvalue captures run past the code");
        // The interpreter's loader checks the captures as instructions of their own as well.
        for (std::size_t j = 1; j <= captures; ++j) {
            const std::uint32_t op = opcode(f_.code[pc + j]);
            if (op != MOVE && op != GETUPVAL)
                return fail_at(pc, fmt::format("capture {} is neither MOVE nor GETUPVAL", j));
            if (!check_instruction(pc + j))
                return false;
        }
        return entry_ok(pc, static_cast<std::int64_t>(pc + captures) + 1);
    }

    // An instruction that leaves a variable number of values on the stack (a call keeping all results, a tail
    // call, VARARG of all extra arguments).
    bool opens_values(std::uint32_t i) const {
        const std::uint32_t op = opcode(i);
        return (op == CALL && arg_c(i) == 0) || op == TAILCALL || (op == VARARG && arg_b(i) == 0);
    }
    // An instruction that takes the values up to the stack top the previous instruction left.
    static bool takes_open_values(std::uint32_t i) {
        const std::uint32_t op = opcode(i);
        return (op == CALL || op == TAILCALL || op == RETURN || op == SETLIST) && arg_b(i) == 0;
    }

    // The stack top is only meaningful straight after the instruction that set it, so such pairs must stand
    // together, be entered only through their first instruction, and take values at or above their own base.
    bool check_open_values(std::size_t pc) {
        const std::uint32_t i = f_.code[pc];
        if (opens_values(i)) {
            if (pc + 1 >= f_.code.size() || data_[pc + 1] || !takes_open_values(f_.code[pc + 1]))
                return fail_at(pc, "open results are not taken by the next instruction");
            const std::uint32_t next = f_.code[pc + 1];
            if (opcode(i) == TAILCALL && opcode(next) != RETURN)
                return fail_at(pc, "tail call is not followed by RETURN");
            const bool ordered = opcode(next) == RETURN ? arg_a(next) <= arg_a(i) : arg_a(next) < arg_a(i);
            if (!ordered)
                return fail_at(pc + 1, "open values start below the instruction's base");
        }
        if (takes_open_values(i)) {
            if (pc == 0 || data_[pc - 1] || !opens_values(f_.code[pc - 1]))
                return fail_at(pc, "no open values precede this instruction");
            if (entered_[pc])
                return fail_at(pc, "a jump lands on an instruction that takes open values");
        }
        return true;
    }

    // The instructions that may run next after `pc`.
    std::array<std::size_t, 2> successors(std::size_t pc, std::size_t& count) const {
        const std::uint32_t i = f_.code[pc];
        const std::uint32_t op = opcode(i);
        const auto jump = static_cast<std::size_t>(static_cast<std::int64_t>(pc) + 1 + arg_sbx(i));
        count = 1;
        switch (op) {
            case JMP:
            case FORPREP:
                return {jump, 0};
            case FORLOOP:
                count = 2;
                return {pc + 1, jump};
            case EQ:
            case LT:
            case LE:
            case TEST:
            case TESTSET:
            case TFORLOOP:
                count = 2;
                return {pc + 1, pc + 2};
            case LOADBOOL:
                return {arg_c(i) != 0 ? pc + 2 : pc + 1, 0};
            case SETLIST:
                return {arg_c(i) == 0 ? pc + 2 : pc + 1, 0};
            case CLOSURE:
                return {pc + 1 + f_.prototypes[arg_bx(i)].upvalue_count, 0};
            case RETURN:
                count = 0;
                return {0, 0};
            default:
                return {pc + 1, 0};
        }
    }

    // The registers an instruction may write, [first, last]; none when first > last. A call may write every
    // register from its base up (its results, and the callee's frame above them).
    static std::pair<std::uint32_t, std::uint32_t> written_registers(std::uint32_t i) {
        constexpr std::uint32_t top = 1000;
        const std::uint32_t a = arg_a(i);
        switch (opcode(i)) {
            case JMP:
            case EQ:
            case LT:
            case LE:
            case TEST:
            case SETGLOBAL:
            case SETUPVAL:
            case SETTABLE:
            case SETLIST:
            case CLOSE:
            case RETURN:
                return {1, 0};
            case LOADNIL:
                return {a, arg_b(i)};
            case SELF:
                return {a, a + 1};
            case FORLOOP:
                return {a, a + 3};
            case FORPREP:
                return {a, a + 2};
            case TFORLOOP:
                return {a + 2, top};
            case CALL:
            case TAILCALL:
                return {a, top};
            case VARARG:
                return {a, arg_b(i) == 0 ? top : a + arg_b(i) - 2};
            default:
                return {a, a};
        }
    }

    // Whether an instruction may write a register in [low, high]. CONCAT also writes its operands B to C: the
    // interpreter turns numbers among them into strings in place and leaves partial results there.
    static bool writes_registers(std::uint32_t i, std::uint32_t low, std::uint32_t high) {
        const auto [first, last] = written_registers(i);
        if (first <= high && last >= low)
            return true;
        return opcode(i) == CONCAT && arg_b(i) <= high && arg_c(i) >= low;
    }

    // FORLOOP adds and compares its control registers without checking that they hold numbers; only FORPREP
    // checks. So each FORLOOP must be paired with a FORPREP of the same registers, in one of two shapes:
    //   checked each time: FORPREP right before FORLOOP, which is entered from nothing else; or
    //   a loop: FORPREP jumps to FORLOOP, FORLOOP back to the instruction after FORPREP, the body between them
    //   is entered only from within the loop, and nothing in it writes the control registers, directly or
    //   through an open upvalue.
    bool check_numeric_loops() {
        const std::size_t n = f_.code.size();
        struct Loop {
            std::size_t prep;
            std::size_t loop;
            std::uint32_t a;
        };
        std::vector<Loop> loops;
        for (std::size_t pc = 0; pc < n; ++pc) {
            if (data_[pc] || opcode(f_.code[pc]) != FORPREP)
                continue;
            const std::uint32_t a = arg_a(f_.code[pc]);
            const auto loop = static_cast<std::size_t>(static_cast<std::int64_t>(pc) + 1 + arg_sbx(f_.code[pc]));
            const std::uint32_t l = f_.code[loop];
            if (data_[loop] || opcode(l) != FORLOOP || arg_a(l) != a || loop <= pc)
                return fail_at(pc, "FORPREP does not lead to a FORLOOP of its registers");
            const auto back = static_cast<std::int64_t>(loop) + 1 + arg_sbx(l);
            if (loop != pc + 1 && back != static_cast<std::int64_t>(pc) + 1)
                return fail_at(loop, "FORLOOP does not return behind its FORPREP");
            loops.push_back({pc, loop, a});
        }
        std::vector<bool> paired(n, false);
        for (const Loop& l : loops)
            paired[l.loop] = true;
        for (std::size_t pc = 0; pc < n; ++pc)
            if (!data_[pc] && opcode(f_.code[pc]) == FORLOOP && !paired[pc])
                return fail_at(pc, "FORLOOP has no FORPREP");
        if (loops.empty())
            return true;

        // The lowest and highest instruction that can run right before each instruction.
        std::vector<std::uint32_t> lowest(n, std::numeric_limits<std::uint32_t>::max());
        std::vector<std::uint32_t> highest(n, 0);
        std::vector<bool> has_predecessor(n, false);
        for (std::size_t pc = 0; pc < n; ++pc) {
            if (data_[pc])
                continue;
            std::size_t count = 0;
            const auto next = successors(pc, count);
            for (std::size_t k = 0; k < count; ++k) {
                if (next[k] >= n)
                    continue;
                lowest[next[k]] = std::min(lowest[next[k]], static_cast<std::uint32_t>(pc));
                highest[next[k]] = std::max(highest[next[k]], static_cast<std::uint32_t>(pc));
                has_predecessor[next[k]] = true;
            }
        }
        const auto entered_only_from = [&](std::size_t pc, std::size_t first, std::size_t last) {
            return !has_predecessor[pc] || (lowest[pc] >= first && highest[pc] <= last);
        };

        std::vector<std::uint64_t> open;
        std::vector<std::uint32_t> tracked;
        if (!open_upvalues(
                loops.size(), [&](std::size_t k) { return loops[k].a; }, open, tracked))
            return false;
        const auto control_mask = [&](std::uint32_t a) {
            std::uint64_t mask = 0;
            for (std::size_t bit = 0; bit < tracked.size(); ++bit)
                if (tracked[bit] >= a && tracked[bit] <= a + 2)
                    mask |= std::uint64_t{1} << bit;
            return mask;
        };

        for (const Loop& l : loops) {
            if (l.loop == l.prep + 1) {
                if (!entered_only_from(l.loop, l.prep, l.loop))
                    return fail_at(l.loop, "FORLOOP is entered other than from its FORPREP");
                continue;
            }
            if (!entered_only_from(l.loop, l.prep, l.loop - 1))
                return fail_at(l.loop, "FORLOOP is entered other than from its FORPREP");
            const std::uint64_t mask = control_mask(l.a);
            for (std::size_t pc = l.prep; pc < l.loop; ++pc) {
                if (!open.empty() && (open[pc] & mask) != 0)
                    return fail_at(pc, fmt::format("numeric for registers {} to {} may be written through an "
                                                   "open upvalue",
                                                   l.a, l.a + 2));
                if (pc == l.prep || data_[pc])
                    continue;
                if (!entered_only_from(pc, l.prep + 1, l.loop))
                    return fail_at(pc, "jump into the body of a numeric for");
                if (writes_registers(f_.code[pc], l.a, l.a + 2))
                    return fail_at(pc, fmt::format("writes the numeric for registers {} to {}", l.a, l.a + 2));
            }
        }
        return true;
    }

    // Which of the registers that are both captured by a closure and numeric for registers (`tracked`, at most 64)
    // may have an open upvalue when each instruction starts, as a bit mask per instruction (empty when no register
    // is tracked). Captures open upvalues, CLOSE closes those at and above its register.
    template <class LoopBase>
    bool open_upvalues(std::size_t loop_count, LoopBase loop_base, std::vector<std::uint64_t>& open,
                       std::vector<std::uint32_t>& tracked) {
        const std::size_t n = f_.code.size();
        std::vector<bool> control(kMaxArgBC + 1, false);
        for (std::size_t k = 0; k < loop_count; ++k)
            for (std::uint32_t r = loop_base(k); r <= loop_base(k) + 2; ++r)
                control[r] = true;
        std::vector<int> bit_of(kMaxArgBC + 1, -1);
        std::vector<std::uint64_t> opens(n, 0);
        for (std::size_t pc = 0; pc < n; ++pc) {
            const std::uint32_t i = f_.code[pc];
            if (data_[pc] || opcode(i) != CLOSURE)
                continue;
            const std::size_t captures = f_.prototypes[arg_bx(i)].upvalue_count;
            for (std::size_t j = 1; j <= captures; ++j) {
                const std::uint32_t capture = f_.code[pc + j];
                const std::uint32_t r = arg_b(capture);
                if (opcode(capture) != MOVE || !control[r])
                    continue;
                if (bit_of[r] < 0) {
                    if (tracked.size() == 64)
                        return fail_at(pc, "too many captured registers serve numeric for loops");
                    bit_of[r] = static_cast<int>(tracked.size());
                    tracked.push_back(r);
                }
                opens[pc] |= std::uint64_t{1} << bit_of[r];
            }
        }
        if (tracked.empty())
            return true;
        open.assign(n, 0);
        std::vector<bool> seen(n, false);
        std::vector<std::size_t> work = {0};
        seen[0] = true;
        while (!work.empty()) {
            const std::size_t pc = work.back();
            work.pop_back();
            const std::uint32_t i = f_.code[pc];
            std::uint64_t out = open[pc] | opens[pc];
            if (opcode(i) == CLOSE)
                for (std::size_t bit = 0; bit < tracked.size(); ++bit)
                    if (tracked[bit] >= arg_a(i))
                        out &= ~(std::uint64_t{1} << bit);
            std::size_t count = 0;
            const auto next = successors(pc, count);
            for (std::size_t k = 0; k < count; ++k) {
                if (next[k] >= n || (seen[next[k]] && (open[next[k]] | out) == open[next[k]]))
                    continue;
                seen[next[k]] = true;
                open[next[k]] |= out;
                work.push_back(next[k]);
            }
        }
        return true;
    }

    const LuaPrototype& f_;
    std::string path_;
    bool nested_;
    std::string error_;
    // SETLIST block numbers stored in the code.
    std::vector<bool> data_;
    // Instructions reached other than by falling through from the previous one.
    std::vector<bool> entered_;
};

}  // namespace

tl::expected<void, LuaChunkError> verify_lua51_prototype(const LuaPrototype& main) {
    return FunctionVerifier(main, "main").run();
}

tl::expected<void, LuaChunkError> verify_lua51_function(const LuaPrototype& f) {
    return FunctionVerifier(f, "main", false).run();
}

tl::expected<void, LuaChunkError> verify_interpreter_lua_chunk(std::span<const std::byte> chunk) {
    auto read = read_lua_chunk(chunk);
    if (!read)
        return tl::unexpected(std::move(read.error()));
    const LuaChunkLayout& layout = read->layout;
    const LuaChunkLayout& own = kInterpreterChunkLayout;
    if (read->version != LuaChunkVersion::Lua51 || layout.big_endian != own.big_endian ||
        layout.int_size != own.int_size || layout.size_t_size != own.size_t_size ||
        layout.number_size != own.number_size || layout.integral_numbers != own.integral_numbers)
        return tl::unexpected(LuaChunkError{"precompiled lua chunk is not in the interpreter's own format"});
    return verify_lua51_prototype(read->main);
}

}  // namespace kelvane_game_assets::lua_script
