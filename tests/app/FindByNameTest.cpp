/*
 * Runs one table of names through a direct search of a list and through an index built over that
 * list, and expects the same pointer, or null, from both.
 */
#include "app/FindByName.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
struct SNamed {
    std::string name;
    const std::string& GetName() const { return name; }
};
}  // namespace

// The walk and the index give the same record for every name: the first of its name.
TEST(FindByNameTest, TheIndexFindsWhatTheWalkFindsLatin1NamesIncluded) {
    std::vector<std::unique_ptr<SNamed>> list;
    for (const char* n : {"Roof Camera", "roof camera", "caf\xE9", "caf\xE8", "Garden"}) {
        list.push_back(std::make_unique<SNamed>(SNamed{n}));
    }
    const CNameIndex<SNamed> index(list);
    // Case is ignored for ASCII letters alone: \xC9 does not find \xE9. Trailing spaces count,
    // UTF-8 bytes do not match Latin-1, and an empty name finds nothing.
    const std::pair<const char*, SNamed*> cases[] = {
        {"ROOF CAMERA", list[0].get()}, {"roof camera", list[0].get()},
        {"CAF\xE9", list[2].get()},     {"caf\xE8", list[3].get()},
        {"caf\xC9", nullptr},           {"caf\xC3\xA9", nullptr},
        {"garden ", nullptr},           {"", nullptr},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(FindByName(list, name), expected) << name;
        EXPECT_EQ(index.Find(name), expected) << name;
    }
}
