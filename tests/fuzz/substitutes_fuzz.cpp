// The base's table of substitute texts ("key TAB text" lines) as article views read it:
// whatever the lines hold, the table read from the file answers every key as its lines
// given one by one do. The text is cut at its first NUL and its lone CRs made blanks: the
// file layer's line reader ends a line's search at a NUL and takes a file of CR-only lines
// for one of that form, which is the file layer's own concern.
#include "fuzz_support.h"

#include "base/files/bstream.h"
#include "base/files/jqfile.h"
#include "document/views/gtextres.h"

#include <string>
#include <vector>

VQ_FUZZ_HARNESS(substitutes)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 4096)
        return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0'));
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))
            text[i] = ' ';
    const APath file(vqfuzz::writeScratchFile("substitutes.txt",
                                              reinterpret_cast<const uint8_t*>(text.data()), text.size())
                         .c_str());
    auto* table = new ATableTextResolver(0x0000FFu);
    auto* lines = new ATableTextResolver(0x0000FFu);
    ARefCounted::addRef(table);
    ARefCounted::addRef(lines);
    vqfuzz::guarded([&] {
        if (!table->load(file))
            __builtin_trap();
        std::vector<std::string> keys;
        for (size_t start = 0; start < text.size();) {
            size_t end = text.find('\n', start);
            end = end == std::string::npos ? text.size() : end + 1;
            const std::string line = text.substr(start, end - start);
            lines->addLine(line.data(), static_cast<int32_t>(line.size()));
            keys.push_back(line.substr(0, line.find('\t')));
            start = end;
        }
        if (table->count() != lines->count())
            __builtin_trap();
        for (const std::string& key : keys) {
            AString a, b;
            const bool inTable = table->substituteText(key.data(), static_cast<int32_t>(key.size()), a);
            const bool inLines = lines->substituteText(key.data(), static_cast<int32_t>(key.size()), b);
            if (inTable != inLines || !(a == b))
                __builtin_trap();
        }
    });
    ARefCounted::release(table);
    ARefCounted::release(lines);
    return 0;
}
