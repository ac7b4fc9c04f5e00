// Shared set-up of the description tests: an isolated home, descriptions written to
// files, parses and loads, and the text of a raised error.
#pragma once

#include "base/containers/assoc.h"
#include "base/errors/berror.h"
#include "base/files/jqfadd.h"
#include "base/files/jqfile.h"
#include "document/description/darora.h"
#include "document/description/mapping_desc.h"
#include "document/model/jqparse.h"
#include "support/capture.h"
#include "support/isolated_home.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace desctest {

inline std::string readData(const std::string& name)
{
    std::ifstream in(std::string(VQ_TEST_DATA) + "/desc/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A Windows folder written as a description path text: ':' as '|', '\' as ':'.
inline std::string descPathText(const std::string& windows)
{
    std::string out;
    for (char c : windows)
        out += c == ':' ? '|' : c == '\\' ? ':' : c;
    return out;
}

inline std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class DescTest : public ::testing::Test
{
protected:
    ~DescTest() override
    {
        for (JQ_DescTree* t : fTrees)
            JQ_FreeDescTree(t);
        if (fRecord)
            JQ_CloseDescFile(&fRecord);
    }

    std::string dir() const { return fHome.dir().path(); }
    std::string win(const std::string& linuxPath) const { return vqtest::windowsPath(linuxPath); }
    std::string write(const std::string& name, const std::string& bytes)
    {
        return win(fHome.dir().write(name, bytes));
    }

    // A plain description file: its marker word on a comment line first.
    std::string writeDesc(const std::string& name, const std::string& text)
    {
        return write(name, "<!-- TESSARUNE -->\n" + text);
    }

    // The tree of a description text and the parse's code; the tree goes with the test.
    JQ_DescTree* parse(const std::string& text, int32_t* code = nullptr)
    {
        std::string path = write("d" + std::to_string(++fCount) + ".sgm", text);
        JQF_FileSpec spec{};
        JQF_MakeFileSpec(GetJQFileManager(), path.c_str(), nullptr, 1, true, 0x4000, 1, &spec);
        JQF_File* file = JQF_Open(&spec, "rb");
        JQF_FreeFileSpec(&spec);
        EXPECT_NE(file, nullptr);
        struct Release
        {
            JQF_File* f;
            ~Release() { JQF_ReleaseFile(f); }
        } release{file};
        JQ_DescTree* tree = nullptr;
        try {
            int32_t rc = JqParse(file, &tree);
            if (code)
                *code = rc;
        } catch (...) {
            fTrees.push_back(tree);
            throw;
        }
        fTrees.push_back(tree);
        return tree;
    }

    // The text of the error that the call raises; "(none)" when it raises nothing.
    static std::string raised(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const AError&) {
            return errorMessage;
        }
        return "(none)";
    }

    // The full description with its data folder made inside the test's folder.
    std::string fullText()
    {
        std::string data = dir() + "/hd";
        fHome.dir().write("hd/.keep", "");
        return replaced(readData("full.sgm"), "@ROOT@", descPathText(win(data)));
    }

    vqtest::IsolatedHome fHome;
    basetest::TestHooks fHooks{true};
    basetest::ErrorStreamCapture fErrors;
    std::vector<JQ_DescTree*> fTrees;
    JQ_CommonRef* fRecord = nullptr;
    int fCount = 0;
};

template <class T> T* find(Assoc* table, const char* key)
{
    AssocEntry* e = table ? FindAssoc(table, key) : nullptr;
    return e ? static_cast<T*>(e->fValue) : nullptr;
}

} // namespace desctest
