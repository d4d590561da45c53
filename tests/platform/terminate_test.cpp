// What std::terminate does in the executable: the message on standard error names the
// exception's type as the compiler spells it (so the library's demangling handler is not the
// one linked) and its what() text, and the process ends through abort.
#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>

namespace {

struct NotAnException {};

[[noreturn]] void terminate_while_handling(void (*raise)()) {
    try {
        raise();
    } catch (...) {
        std::terminate();
    }
    std::terminate();
}

TEST(TerminateHandler, NamesTheExceptionAndItsTextThenAborts) {
    EXPECT_EXIT(terminate_while_handling([] { throw std::runtime_error("the toolbar is gone"); }),
                testing::ExitedWithCode(3),
                "terminate called after throwing an instance of 'St13runtime_error'\n"
                "  what\\(\\):  the toolbar is gone\n");
}

TEST(TerminateHandler, AnExceptionOfAnotherTypeIsNamedToo) {
    EXPECT_EXIT(terminate_while_handling([] { throw NotAnException{}; }),
                testing::ExitedWithCode(3),
                "terminate called after throwing an instance of "
                "'N12_GLOBAL__N_114NotAnExceptionE'\n");
    EXPECT_EXIT(terminate_while_handling([] { throw 7; }), testing::ExitedWithCode(3),
                "terminate called after throwing an instance of 'i'\n");
}

TEST(TerminateHandler, WithoutAnExceptionItSaysSo) {
    EXPECT_EXIT(std::terminate(), testing::ExitedWithCode(3),
                "terminate called without an active exception\n");
}

// A what() that itself ends the program reaches the handler while it runs.
struct TerminatingText : std::exception {
    const char* what() const noexcept override { std::terminate(); }
};

TEST(TerminateHandler, ATerminateFromWithinTheHandlerEndsAtOnce) {
    EXPECT_EXIT(terminate_while_handling([] { throw TerminatingText{}; }),
                testing::ExitedWithCode(3),
                "instance of 'N12_GLOBAL__N_115TerminatingTextE'\n"
                "terminate called recursively\n");
}

} // namespace
