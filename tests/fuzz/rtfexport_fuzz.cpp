// Article markup exported as the reader exports and copies it: RTF with the default style
// sheet, with the sheets of a style file "vqstyles.xml" (their faces and colours go into
// the RTF's tables) and without one, tagged text and plain text, the whole article and a
// part of it. Whatever the markup and the style file, the RTF is one group that holds
// together: seven-bit text, its braces balanced, every escaped byte two hexadecimal digits,
// nothing after its end.
//
// Input: the part's bounds (two bytes each), the style file's size (two bytes) and the
// file, then the article's markup.
#include "fuzz_support.h"

#include "document/export/gexport.h"
#include "document/model/gmodel.h"
#include "document/model/gstyles.h"
#include "framework/application/fappli.h"
#include "print/export_support.h"
#include "print/gexport_writers.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

namespace {

void checkRtf(const std::string& rtf)
{
    if (rtf.rfind("{\\rtf1", 0) != 0 || rtf.back() != '}')
        std::abort(); // not one RTF group
    int32_t depth = 0;
    int32_t faces = 0; // the depth of the font table's group while within it
    for (size_t i = 0; i < rtf.size(); ++i) {
        const auto c = static_cast<unsigned char>(rtf[i]);
        if (rtf.compare(i, 9, "{\\fonttbl") == 0)
            faces = depth + 1;
        // Control bytes pass as the writer's own tests give them; the text is seven-bit, its
        // other bytes escaped. The style file's face names go as they are (RTF's readers take
        // eight-bit names in the document's code page).
        if (c == 0 || (c >= 0x80 && !faces))
            std::abort(); // a byte RTF does not carry as it is
        if (c == '\\') {
            const unsigned char next = i + 1 < rtf.size() ? static_cast<unsigned char>(rtf[i + 1]) : 0;
            if (next == '\'') {
                if (i + 3 >= rtf.size() || !std::isxdigit(static_cast<unsigned char>(rtf[i + 2])) ||
                    !std::isxdigit(static_cast<unsigned char>(rtf[i + 3])))
                    std::abort(); // an escaped byte without its two digits
                i += 3;
            } else if (next == '\\' || next == '{' || next == '}') {
                ++i;
            } else if (next == 0) {
                std::abort(); // a control word cut at the end
            }
            continue;
        }
        if (c == '{')
            ++depth;
        if (c == '}' && --depth < 0)
            std::abort(); // a group closed that was never opened
        if (c == '}' && depth < faces)
            faces = 0;
        if (depth == 0 && i + 1 != rtf.size())
            std::abort(); // text after the document's group
    }
    if (depth != 0)
        std::abort(); // a group left open
}

} // namespace

VQ_FUZZ_HARNESS(rtfexport)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 8192)
        return 0;
    static const bool installed = [] {
        AExportWritersInstall();
        return true;
    }();
    vqfuzz::gSink += installed;
    vqfuzz::Bytes in(data, size);
    const int32_t from = in.u16(), to = in.u16();
    const size_t styleSize = std::min<size_t>(in.u16(), in.restSize());
    const std::string path = vqfuzz::writeScratchFile("vqstyles.xml", in.rest(), styleSize);
    in.skip(styleSize);
    const std::string text = in.restText();
    ADocModel* model = nullptr;
    vqfuzz::guarded([&] { model = AExportSource::createModel(AString(text.c_str())); });
    if (!model)
        return 0;
    ARefCounted::addRef(model);
    auto* sheet = new AStyleSheet;
    ARefCounted::addRef(sheet);
    AExportContext styled, plain;
    styled.setStyleSheet(sheet);
    for (const ARange range : {ARange{0, 0}, ARange{from, to}})
        vqfuzz::guarded([&] {
            checkRtf(exporttest::exported(model, richTextFormat(), &styled, range));
            checkRtf(exporttest::exported(model, richTextFormat(), &plain, range));
            vqfuzz::gSink +=
                static_cast<int64_t>(exporttest::exported(model, kExportTagged, &styled, range).size());
            vqfuzz::gSink +=
                static_cast<int64_t>(exporttest::exported(model, kExportPlain, nullptr, range).size());
        });
    if (styleSize > 0)
        vqfuzz::guarded([&] {
            JqStyles table{APath(path.c_str()), 0};
            int32_t sheets = 0;
            for (auto& [number, fileSheet] : table.fSheets) {
                if (!fileSheet || ++sheets > 4)
                    continue;
                AExportContext fromFile;
                fromFile.setStyleSheet(fileSheet);
                vqfuzz::guarded([&] {
                    checkRtf(exporttest::exported(model, richTextFormat(), &fromFile, {0, 0}));
                });
            }
        });
    ARefCounted::release(sheet);
    ARefCounted::release(model);
    return 0;
}
