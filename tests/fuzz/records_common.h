// What the harnesses over the document table's records share: the letter bases of a small
// description, as the application answers them, and the fields a copied record must keep.
#pragma once

#include "app/data/records/appdataVQ.h"
#include "app/frame/appservices.h"

#include <cstring>
#include <string>

namespace vqfuzz {

// Answers from fixed tables and two public members, so a harness sets fromDisc and field8 before
// the code under test asks for them.
class LetterBases : public AAppServices
{
public:
    int16_t letterBase(const char* name) override { return codeOf(name, false); }
    int16_t letterBaseCD(const char* name) override { return codeOf(name, true); }
    int32_t installCD() override { return fromDisc; }
    AString docTableField(int32_t, int16_t field) override
    {
        // The document number is ignored: every document gives the same field 8, cut at its first
        // NUL by c_str(), and other fields are empty.
        return field == 8 ? AString(field8.c_str()) : AString();
    }

    int32_t fromDisc = 0;
    std::string field8;

private:
    static int16_t codeOf(const char* name, bool disc)
    {
        // The order sets the codes: "CARTES", at index 2, is 5 from letterBase and 22 from
        // letterBaseCD. The ranges 3 to 9 and 20 to 26 stay apart, so one base taken for the other
        // shows.
        static const char* const kNames[] = {"TEXT", "FIG", "CARTES", "SONS", "MEDIA", "VIDEOS", "FIG3"};
        for (int16_t i = 0; i < static_cast<int16_t>(sizeof kNames / sizeof *kNames); ++i)
            if (name && std::strcmp(name, kNames[i]) == 0)
                return static_cast<int16_t>(disc ? 20 + i : 3 + i);
        // A null or unlisted name; case counts.
        return -1;
    }
};

inline bool sameFields(ADocRecord& a, ADocRecord& b)
{
    // Flags are compared one by one through has(), numbers 0 to 15.
    for (int16_t i = 0; i < 16; ++i)
        if (a.fRoomFlags.has(i) != b.fRoomFlags.has(i))
            return false;
    return a.fKind == b.fKind && a.fNumber == b.fNumber && a.fEnsemble == b.fEnsemble &&
           a.fTheme == b.fTheme && a.fNumber6 == b.fNumber6 && a.fRef1 == b.fRef1 && a.fRef2 == b.fRef2 &&
           a.fRef3 == b.fRef3 && a.fLetterBase == b.fLetterBase && a.fLetterBaseCD == b.fLetterBaseCD &&
           a.fLetterDoc == b.fLetterDoc && a.fEntryExtra == b.fEntryExtra && a.fLine == b.fLine;
}

} // namespace vqfuzz
