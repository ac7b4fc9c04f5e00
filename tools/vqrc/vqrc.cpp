// vqrc: compiles resource scripts into a resource container (a resource library file)
// and, for the program's own resources, into a C++ source that links it in.
//
//   vqrc [-o container] [--cpp source.cpp] [--depfile file] script...
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "compiler.h"

namespace {

// Written beside and renamed over, so that a failed run leaves no half file.
bool writeAtomically(const std::string& path, const std::string& bytes)
{
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush())
            return false;
    }
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

int usage()
{
    std::cerr << "usage: vqrc [-o container] [--cpp source.cpp] [--depfile file] script...\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string output, cpp, depfile;
    std::vector<std::string> scripts;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc)
                return false;
            into = argv[++i];
            return true;
        };
        if (a == "-o") {
            if (!value(output))
                return usage();
        } else if (a == "--cpp") {
            if (!value(cpp))
                return usage();
        } else if (a == "--depfile") {
            if (!value(depfile))
                return usage();
        } else if (!a.empty() && a[0] == '-') {
            return usage();
        } else {
            scripts.push_back(a);
        }
    }
    if (output.empty() && cpp.empty())
        return usage();
    try {
        vqrc::Compiler compiler;
        for (const std::string& s : scripts)
            compiler.compileFile(s);
        std::vector<uint8_t> container = vqrc::writeContainer(compiler.resources());
        std::string bytes(container.begin(), container.end());
        if (!output.empty() && !writeAtomically(output, bytes)) {
            std::cerr << output << ": error: cannot write\n";
            return 1;
        }
        // The source reads the container's file where the compiler runs: its whole path.
        const std::string containerPath = output.empty() ? "" : std::filesystem::absolute(output).string();
        if (!cpp.empty() && !writeAtomically(cpp, vqrc::writeCpp(container, containerPath))) {
            std::cerr << cpp << ": error: cannot write\n";
            return 1;
        }
        if (!depfile.empty()) {
            // Make's form: blanks in names escaped.
            auto escaped = [](const std::string& path) {
                std::string out;
                for (char ch : path) {
                    if (ch == ' ')
                        out += '\\';
                    out += ch;
                }
                return out;
            };
            std::string deps = escaped(!cpp.empty() ? cpp : output) + ":";
            for (const std::string& in : compiler.inputs()) {
                deps += ' ';
                deps += escaped(in);
            }
            if (!writeAtomically(depfile, deps + "\n")) {
                std::cerr << depfile << ": error: cannot write\n";
                return 1;
            }
        }
    } catch (const vqrc::Error& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
