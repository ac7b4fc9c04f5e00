// A line of the document table as a damaged data file may hold it: told a record line or
// not, parsed with the letter bases of a small description, from the hard disc or from the
// disc (whose letter base comes from the table's eighth field), and its room flags and
// display kind asked as the panes ask them. A record copied reads as the one parsed.
//
// Input: a byte (1: installed from the disc), then the line, a NUL and the eighth field.
#include "fuzz_support.h"
#include "records_common.h"

#include <cstdlib>
#include <string>
#include <vector>

VQ_FUZZ_HARNESS(docrecord)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size == 0 || size > 0x10000)
        return 0;
    static vqfuzz::LetterBases app;
    setAppServices(&app);
    app.fromDisc = data[0] & 1;
    const std::vector<std::string> parts = vqfuzz::splitAtNul(data, size, 1);
    app.field8 = parts.size() > 1 ? parts[1] : std::string();
    // The table's lines end at a line break.
    const std::string line = parts[0].substr(0, parts[0].find_first_of("\r\n"));

    vqfuzz::guarded([&] {
        vqfuzz::gSink += ADocRecord::isRecordLine(line.c_str());
        ADocRecord record(7, 13, 1);
        record.parse(line.c_str());
        vqfuzz::gSink += record.displayKind() + record.fRoomFlags.hasAny() + record.fRoomFlags.firstRoom() +
                         record.fRoomFlags.firstRoomPaneId();
        ADocRecord copy(record);
        ADocRecord assigned;
        assigned = record;
        if (!vqfuzz::sameFields(copy, record) || !vqfuzz::sameFields(assigned, record))
            std::abort(); // a copied record reads otherwise
        // A record read from the disc takes its disc letter base from the eighth field only.
        if (!app.fromDisc && record.fLetterBaseCD != record.fLetterBase)
            std::abort();
    });
    setAppServices(nullptr);
    return 0;
}
