// A feeder over fixed raw lines, one record each, for the tests of what reads feeders.
#pragma once

#include "app/lists/sfeeders.h"

#include <string>
#include <vector>

namespace vqtest {

class FixedLinesFeeder : public AFeeder
{
public:
    explicit FixedLinesFeeder(std::vector<std::string> lines) : fLines(std::move(lines)) {}
    int32_t count() override { return static_cast<int32_t>(fLines.size()); }
    // Remembers the selected flag that each raw line was asked with.
    AString& rawLine(AString& out, int32_t record, int32_t, int16_t selected) override
    {
        fAsked.push_back(selected);
        out = fLines.at(static_cast<size_t>(record)).c_str();
        return out;
    }

    std::vector<std::string> fLines;
    std::vector<int16_t> fAsked;
};

} // namespace vqtest
