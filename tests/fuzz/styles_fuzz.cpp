// The style file "vqstyles.xml": read whole into a table of sheets, each sheet then
// asked for its fonts, colours and tab stops; the first byte is the size adjustment.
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
    });
    return 0;
}
