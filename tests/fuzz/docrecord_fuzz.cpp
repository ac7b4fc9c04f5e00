// A line of the document table as a damaged data file may hold it: told a record line or
// not, parsed with the letter bases of a small description, from the hard disc or from the
// disc (whose letter base comes from the table's eighth field), and its room flags and
// display kind asked as the panes ask them. A record copied reads as the one parsed.
//
// Input: a byte (1: installed from the disc), then the line, a NUL and the eighth field.
#include "fuzz_support.h"

#include "app/data/records/appdataVQ.h"
#include "app/frame/appservices.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

class LetterBases : public AAppServices
{
public:
    int16_t letterBase(const char* name) override { return codeOf(name, false); }
    int16_t letterBaseCD(const char* name) override { return codeOf(name, true); }
    int32_t installCD() override { return fromDisc; }
    AString docTableField(int32_t, int16_t field) override
    {
        return field == 8 ? AString(field8.c_str()) : AString();
    }

    int32_t fromDisc = 0;
    std::string field8;

private:
    static int16_t codeOf(const char* name, bool disc)
    {
        static const char* const kNames[] = {"TEXT", "FIG", "CARTES", "SONS", "MEDIA", "VIDEOS", "FIG3"};
        for (int16_t i = 0; i < static_cast<int16_t>(sizeof kNames / sizeof *kNames); ++i)
            if (name && std::strcmp(name, kNames[i]) == 0)
                return static_cast<int16_t>(disc ? 20 + i : 3 + i);
        return -1;
    }
};

bool sameFields(ADocRecord& a, ADocRecord& b)
{
    for (int16_t i = 0; i < 16; ++i)
        if (a.fRoomFlags.has(i) != b.fRoomFlags.has(i))
            return false;
    return a.fKind == b.fKind && a.fNumber == b.fNumber && a.fEnsemble == b.fEnsemble &&
           a.fTheme == b.fTheme && a.fNumber6 == b.fNumber6 && a.fRef1 == b.fRef1 && a.fRef2 == b.fRef2 &&
           a.fRef3 == b.fRef3 && a.fLetterBase == b.fLetterBase && a.fLetterBaseCD == b.fLetterBaseCD &&
           a.fLetterDoc == b.fLetterDoc && a.fEntryExtra == b.fEntryExtra && a.fLine == b.fLine;
}

} // namespace

VQ_FUZZ_HARNESS(docrecord)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size == 0 || size > 0x10000)
        return 0;
    static LetterBases app;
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
        if (!sameFields(copy, record) || !sameFields(assigned, record))
            std::abort(); // a copied record reads otherwise
        // A record read from the disc takes its disc letter base from the eighth field only.
        if (!app.fromDisc && record.fLetterBaseCD != record.fLetterBase)
            std::abort();
    });
    setAppServices(nullptr);
    return 0;
}
