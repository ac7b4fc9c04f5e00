// The help texts that lists show over their rows, read from the raw line of the record that
// the row shows, without style codes.
#pragma once

#include "base/strings/bstring.h"
#include "document/views/glist.h"

#include <cstdint>

class AFeeder;

// The first field of the record.
class AFeederRowLink : public ARowLink
{
public:
    explicit AFeederRowLink(AFeeder* feeder) : fFeeder(feeder) {}

    AString getRowHelp(int32_t row);
    // The rows of a list are its model's offsets.
    void rowLink(AString& out, int32_t offset) override { out = getRowHelp(offset); }

    AFeeder* fFeeder; // not owned: the list's feeder, which outlives the link
};

// The third and fourth fields on one line, each later field on a line of its own.
class ALayoutRowLink : public ARowLink
{
public:
    explicit ALayoutRowLink(AFeeder* feeder) : fFeeder(feeder) {}

    AString getRowHelp(int32_t row);
    void rowLink(AString& out, int32_t offset) override { out = getRowHelp(offset); }

    AFeeder* fFeeder; // not owned
};
