// The style file "vqstyles.xml": read whole into a table of sheets, each sheet then
// asked for its fonts, colours and tab stops; the first byte is the size adjustment. Read
// again one font step larger, no font of any sheet is smaller.
#include "fuzz_support.h"

#include "document/model/gstyles.h"
#include "framework/application/fappli.h"

VQ_FUZZ_HARNESS(styles)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    vqfuzz::Bytes in(data, size);
    const int16_t adjust = static_cast<int16_t>(in.u8() % 7) - 3;
    const std::string path = vqfuzz::writeScratchFile("vqstyles.xml", in.rest(), in.restSize());
    vqfuzz::guarded([&] {
        JqStyles table{APath(path.c_str()), adjust};
        for (auto& [number, sheet] : table.fSheets) {
            if (!sheet)
                continue;
            sheet->getFont(0, 0);
            sheet->getColor(1);
            sheet->getTabStops(0);
        }
        JqStyles larger{APath(path.c_str()), static_cast<int16_t>(adjust + 1)};
        for (auto& [number, sheet] : table.fSheets) {
            const auto other = larger.fSheets.find(number);
            if (!sheet || other == larger.fSheets.end() || !other->second)
                continue;
            for (const auto& [key, font] : sheet->fFonts) {
                const auto stepped = other->second->fFonts.find(key);
                if (stepped != other->second->fFonts.end() &&
                    stepped->second->fFont.getSpec().size < font->fFont.getSpec().size)
                    __builtin_trap(); // a font step larger made a font smaller
            }
        }
    });
    return 0;
}
