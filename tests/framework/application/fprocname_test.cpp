// Entry points looked up by name, as typed or in capitals.
#include "framework/application/fprocname.h"

#include "platform/kernel/module.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int32_t answerSeven()
{
    return 7;
}

TEST(ProcByName, FindsEntriesAsTypedOrInCapitals)
{
    static const std::string longest(255, 'O'), tooLong(256, 'O');
    static const VqBuiltinExport exports[] = {{"OPENBOOK", VqProc(&answerSeven)},
                                              {longest.c_str(), VqProc(&answerSeven)},
                                              {tooLong.c_str(), VqProc(&answerSeven)}};
    VqRegisterBuiltinModule("procname_test.dll", exports, 3);
    HMODULE module = LoadLibraryA("procname_test.dll");
    ASSERT_NE(module, nullptr);
    struct Case
    {
        const char* name;
        int32_t upperCase;
        bool found;
    } cases[] = {
        {"OPENBOOK", 0, true}, {"OpenBook", 0, false},  {"OpenBook", 1, true},
        {"openbook", 1, true}, {"closebook", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.upperCase ? " in capitals" : " as typed"));
        FARPROC proc = getProcByName(module, c.name, c.upperCase);
        EXPECT_EQ(proc != nullptr, c.found);
        if (proc) {
            EXPECT_EQ(VqProcAs<int32_t (*)()>(proc)(), 7);
        }
    }
    // A name is put in capitals up to 255 characters: a longer one is not looked up,
    // although the module has it.
    EXPECT_NE(getProcByName(module, std::string(255, 'o').c_str(), 1), nullptr);
    EXPECT_EQ(getProcByName(module, std::string(256, 'o').c_str(), 1), nullptr);
    EXPECT_NE(getProcByName(module, tooLong.c_str(), 0), nullptr);
}

} // namespace
