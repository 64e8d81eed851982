#include "engine/ecs/type_info.hpp"

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace engine {

namespace detail {
TypeId next_type_id() {
    static std::atomic<TypeId> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace detail

std::string short_type_name(std::string_view full) {
    std::string out;
    std::size_t segment_start = 0;
    for (std::size_t i = 0; i < full.size(); ++i) {
        char c = full[i];
        if (c == ':' && i + 1 < full.size() && full[i + 1] == ':') {
            // Drop the namespace segment written so far.
            out.resize(segment_start);
            ++i;
            continue;
        }
        out.push_back(c);
        if (c == '<' || c == ',' || c == ' ' || c == '(')
            segment_start = out.size();
    }
    return out;
}

std::string demangle(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    if (status != 0 || !out)
        return mangled;
    return out.get();
}

namespace {

// The function symbols of the running program's own symbol table, which also names functions that are not
// exported (those in anonymous namespaces). Read once, on first need; empty when the file has no table.
class ProgramSymbols {
public:
    static const ProgramSymbols& get() {
        static const ProgramSymbols symbols;
        return symbols;
    }

    // The mangled name of the function that contains `address`, or nullptr.
    const char* find(const void* address) const {
        auto offset = reinterpret_cast<std::uintptr_t>(address) - load_base_;
        auto it = std::upper_bound(functions_.begin(), functions_.end(), offset,
                                   [](std::uintptr_t a, const Function& f) { return a < f.start; });
        if (it == functions_.begin())
            return nullptr;
        --it;
        if (offset >= it->start + std::max<std::uintptr_t>(it->size, 1))
            return nullptr;
        return names_.data() + it->name;
    }

private:
    struct Function {
        std::uintptr_t start;
        std::uintptr_t size;
        std::size_t name;  // offset into names_
    };

    ProgramSymbols() {
        dl_iterate_phdr(
            [](dl_phdr_info* info, std::size_t, void* data) {
                // The first object reported is the program itself.
                *static_cast<std::uintptr_t*>(data) = info->dlpi_addr;
                return 1;
            },
            &load_base_);
        read("/proc/self/exe");
    }

    void read(const char* path) {
        int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || st.st_size < static_cast<off_t>(sizeof(Elf64_Ehdr))) {
            ::close(fd);
            return;
        }
        auto size = static_cast<std::size_t>(st.st_size);
        void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        ::close(fd);
        if (map == MAP_FAILED)
            return;
        parse(static_cast<const unsigned char*>(map), size);
        ::munmap(map, size);
    }

    // Every offset and count is checked against the file's size before use.
    void parse(const unsigned char* file, std::size_t size) {
        Elf64_Ehdr header;
        std::memcpy(&header, file, sizeof header);
        if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
            return;
        if (header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shoff > size ||
            header.e_shnum > (size - header.e_shoff) / sizeof(Elf64_Shdr))
            return;
        auto section = [&](std::size_t i) {
            Elf64_Shdr s;
            std::memcpy(&s, file + header.e_shoff + i * sizeof(Elf64_Shdr), sizeof s);
            return s;
        };
        for (std::size_t i = 0; i < header.e_shnum; ++i) {
            Elf64_Shdr symtab = section(i);
            if (symtab.sh_type != SHT_SYMTAB || symtab.sh_link >= header.e_shnum)
                continue;
            Elf64_Shdr strtab = section(symtab.sh_link);
            if (symtab.sh_offset > size || symtab.sh_size > size - symtab.sh_offset || strtab.sh_offset > size ||
                strtab.sh_size > size - strtab.sh_offset)
                return;
            const char* strings = reinterpret_cast<const char*>(file + strtab.sh_offset);
            std::size_t count = symtab.sh_size / sizeof(Elf64_Sym);
            for (std::size_t k = 0; k < count; ++k) {
                Elf64_Sym sym;
                std::memcpy(&sym, file + symtab.sh_offset + k * sizeof(Elf64_Sym), sizeof sym);
                if (ELF64_ST_TYPE(sym.st_info) != STT_FUNC || sym.st_value == 0 || sym.st_name >= strtab.sh_size)
                    continue;
                const char* name = strings + sym.st_name;
                std::size_t length = ::strnlen(name, strtab.sh_size - sym.st_name);
                functions_.push_back(Function{sym.st_value, sym.st_size, names_.size()});
                names_.insert(names_.end(), name, name + length);
                names_.push_back('\0');
            }
            break;
        }
        std::sort(functions_.begin(), functions_.end(),
                  [](const Function& a, const Function& b) { return a.start < b.start; });
    }

    std::uintptr_t load_base_ = 0;
    std::vector<Function> functions_;
    std::vector<char> names_;
};

// The qualified function name without its parameter list: the last parenthesised group, matched from the end, so
// that "(anonymous namespace)::f(int)" keeps its namespace.
std::string without_parameters(std::string name) {
    if (name.empty() || name.back() != ')')
        return name;
    int depth = 0;
    for (std::size_t i = name.size(); i-- > 0;) {
        if (name[i] == ')')
            ++depth;
        if (name[i] == '(' && --depth == 0)
            return name.substr(0, i);
    }
    return name;
}

}  // namespace

std::string symbol_name(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) != 0 && info.dli_sname != nullptr)
        return without_parameters(demangle(info.dli_sname));
    // Not exported (an anonymous namespace, a static function): look in the program's own symbol table.
    if (const char* mangled = ProgramSymbols::get().find(address))
        return without_parameters(demangle(mangled));
    return {};
}

}  // namespace engine
