// The resource compiler: statements of resource scripts into resources in their stored
// forms, and the container that holds them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lexer.h"

namespace vqrc {

struct ResourceId
{
    bool byName = false;
    uint16_t number = 0;
    std::string name; // upper-case, Windows-1252
    std::string text() const { return byName ? name : std::to_string(number); }
    bool operator==(const ResourceId& o) const
    {
        return byName == o.byName && (byName ? name == o.name : number == o.number);
    }
};

struct Resource
{
    ResourceId type;
    ResourceId name;
    std::vector<uint8_t> data;
    std::string where; // file and line of its statement
};

// Bytes of a stored form, in little-endian order unless told otherwise.
class Bytes
{
public:
    explicit Bytes(bool bigEndian = false) : fBig(bigEndian) {}
    Bytes sibling() const { return Bytes(fBig); } // empty, in the same byte order
    void u8(unsigned v) { fData.push_back(static_cast<uint8_t>(v)); }
    void u16(unsigned v);
    void u32(uint32_t v);
    void text(const std::string& s) { fData.insert(fData.end(), s.begin(), s.end()); }
    void string(const std::string& s)
    {
        text(s);
        u8(0);
    }
    void append(const std::vector<uint8_t>& v) { fData.insert(fData.end(), v.begin(), v.end()); }
    size_t size() const { return fData.size(); }
    std::vector<uint8_t>& data() { return fData; }
    const std::vector<uint8_t>& data() const { return fData; }

private:
    bool fBig;
    std::vector<uint8_t> fData;
};

class Compiler
{
public:
    void compileFile(const std::string& path);
    void compileSource(const std::string& source, const std::string& file, const std::string& folder);
    const std::vector<Resource>& resources() const { return fResources; }
    // Every file read, sources and the pictures they name.
    const std::vector<std::string>& inputs() const { return fInputs; }

private:
    void statement(Lexer& lx, const std::string& folder);
    void add(Lexer& lx, int line, ResourceId type, ResourceId name, std::vector<uint8_t> data);
    std::string readFile(const std::string& path, const std::string& where);

    std::vector<Resource> fResources;
    std::vector<std::string> fInputs;
};

std::vector<uint8_t> writeContainer(const std::vector<Resource>& resources);
// A C++ source defining the container as the program's resource table. Given the file the
// container was written to, the source takes its bytes from that file through the
// assembler (.incbin); without one, it spells them out.
std::string writeCpp(const std::vector<uint8_t>& container, const std::string& containerPath = "");

} // namespace vqrc
