// The handler std::terminate calls unless the program sets another. libstdc++'s own prints
// the exception's type demangled, and that one call links the whole C++ name demangler
// (about 45 KB) into a static executable. This one says the same on standard error, naming
// the type as the compiler spells it, and aborts as that one does. Linked before the
// library is searched, it takes the library's place.
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <typeinfo>

namespace __gnu_cxx {

void __verbose_terminate_handler() {
    static bool terminating = false;
    if (terminating) {
        std::fputs("terminate called recursively\n", stderr);
        std::abort();
    }
    terminating = true;
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (!type) {
        std::fputs("terminate called without an active exception\n", stderr);
        std::abort();
    }
    std::fputs("terminate called after throwing an instance of '", stderr);
    std::fputs(type->name(), stderr);
    std::fputs("'\n", stderr);
    try {
        throw;
    } catch (const std::exception& error) {
        const char* text = error.what();
        std::fputs("  what():  ", stderr);
        std::fputs(text, stderr);
        std::fputs("\n", stderr);
    } catch (...) {
    }
    std::abort();
}

} // namespace __gnu_cxx
