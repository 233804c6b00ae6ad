#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

// Names a parameterized case after its table row's `name`, so that the test's name stays the
// same from build to build and a failing case can be run again by it ("a b-c" becomes "a_b_c").
struct CCaseName {
    template <class Param>
    std::string operator()(const testing::TestParamInfo<Param>& info) const {
        std::string name = info.param.name;
        for (char& c : name) {
            if (std::isalnum(static_cast<unsigned char>(c)) == 0)
                c = '_';
        }
        return name;
    }
};
