#pragma once
// Names parameterised tests after their case's name field, each character a test name cannot
// hold made '_'.
#include <cctype>
#include <string>

namespace zeplar::test {

struct CaseName {
    template <class Info>
    std::string operator()(const Info& info) const {
        std::string name = info.param.name;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    }
};

} // namespace zeplar::test
