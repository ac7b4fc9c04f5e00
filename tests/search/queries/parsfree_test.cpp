/*
 * Runs the keyword decoders of parsfree.h over tables of values and compares the numbers they
 * give. One table calls each decoder through a function pointer, so short forms, lower case, empty
 * and null values share one loop. The failing values go through raised(), which turns the
 * exception into the text left in errorMessage, so a test can compare the whole message.
 */
#include "search/queries/parsfree.h"

#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "support/capture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The error text raised by a decoder, or "(none)".
template <typename F> std::string raised(F f)
{
    try {
        f();
    } catch (const AError&) {
        return errorMessage;
    }
    return "(none)";
}

} // namespace

TEST(ParsFree, Decoders)
{
    struct Case
    {
        int32_t (*decoder)(const char*);
        const char* value;
        int32_t expected;
    };
    // A value may be a shortened keyword, and the first keyword in the list that starts with it
    // wins: "P" fits PROXW, PROXP and PROXS and gives 1, PROXW's number. Two spellings can share a
    // number, as OU and OR do with 2.
    const Case cases[] = {
        {ParsProximity, "PROXW", 1},
        {ParsProximity, "proxw", 1},
        {ParsProximity, "P", 1},
        {ParsProximity, "", 0},
        {ParsProximity, nullptr, 0},
        {ParsProximity, "proxs", 3},
        {ParsDefaultOperator, "OU", 2},
        {ParsDefaultOperator, "OR", 2},
        {ParsDefaultOperator, "sauf", 3},
        {ParsDefaultOperator, "et", 1},
        {ParsMedium, "wav", 8},
        {ParsMedium, "H", 3},
        {ParsFormat, "chm", 2},
        {ParsPathType, "sgn", 1},
        {ParsPathType, "I", 2},
        {ParsIndexType, "indirect", 1},
        {ParsIndexType, "I", 1},
        {ParsWhere, "OFFNET", 2},
        {ParsWhere, "off", 0},
        {ParsBloc, "end", 2},
        {ParsOrder, "NORM", 1},
        {ParsOrder, "inv", 0},
        {ParsOrder, "NO", 1}, // NORM comes first
        {ParsOrder, "NOO", 2},
        {ParsClean, "exec", 3},
        {ParsCompression, "GRAPH", 3},
        {ParsCompression, "son", 2},
        {ParsAccess, "bymask", 1},
        {ParsPathVariable, "_TMPPATH_", 3},
        {ParsPathVariable, "_APPLIPATH_", 0},
        {ParsPathVariable, nullptr, -1},
        {ParsPathVariable, "_E", 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.decoder(c.value), c.expected) << (c.value ? c.value : "(null)");
}

TEST(ParsFree, UnknownValueRaisesWithEveryKeyword)
{
    basetest::TestHooks hooks(true);
    EXPECT_EQ(raised([] { ParsProximity("XYZ"); }), "ParsGetCompCharInt XYZ <>NOPROX,PROXW,PROXP,PROXS,");
    EXPECT_EQ(raised([] { ParsDefaultOperator("X"); }), "ParsGetCompCharInt X <>AND,ET,OR,OU,NOT,SAUF,");
    // The value is named as it was compared: upper-cased.
    EXPECT_EQ(raised([] { ParsBloc("mid"); }), "ParsGetCompCharInt MID <>NORM,BEG,END,");
    // Null raises nothing here and gives -1, whereas ParsProximity answers 0 for null in the table
    // above.
    EXPECT_EQ(ParsGetCompCharInt(nullptr, "x"), -1);
}

TEST(ParsFree, YesNo)
{
    for (char c : {'o', 'O', 'y', 'Y'})
        EXPECT_EQ(yesNoUpper(c), 'Y') << c;
    EXPECT_EQ(yesNoUpper('n'), 'N');
}
