// A data base read through correspondence files: the description names it on two supports
// with its live word set, the input gives its inv and mst files and the numbers asked for,
// and every document, class and count is read through an accessor. The files come with
// the encyclopedia's data, whose damage the reader meets with its own assertions: only
// what the sanitizers see is a finding. Asked twice, the base answers the same.
#include "docbase_common.h"
#include "fuzz_support.h"

#include "tools/vqindex/filterwriter.h"

#include <memory>
#include <string>
#include <vector>

namespace {

const char kDescription[] = "<!-- TESSARUNE -->\n"
                            "<JQDesc name=\"f\">\n"
                            "<pathinfo><path id=\"D\" type=\"rel\" root=\"_APPLIPATH_\">:</path></pathinfo>\n"
                            "<extinfo></extinfo>\n"
                            "<common>\n"
                            "<base id=\"B\" nbSupports=\"2\">\n"
                            "<data path=\"D\"><db id=\"T\" live=\"Y\">zero</db></data>\n"
                            "<support num=\"0\" firstdoc=\"0\" nbdoc=\"3\"></support>\n"
                            "<support num=\"1\" firstdoc=\"3\" nbdoc=\"2\">"
                            "<subdb db=\"T\" path=\"D\">one</subdb></support>\n"
                            "</base>\n"
                            "</common>\n"
                            "</JQDesc>\n";

void writeData(const char* name, const std::vector<std::string>& docs)
{
    std::string all;
    std::vector<int32_t> lengths;
    for (const std::string& d : docs) {
        all += d;
        lengths.push_back(static_cast<int32_t>(d.size()));
    }
    std::string catalogue = vqindex::catalogueBytes(lengths);
    vqfuzz::writeScratchFile((std::string(name) + ".fmt").c_str(),
                             reinterpret_cast<const uint8_t*>(all.data()), all.size());
    vqfuzz::writeScratchFile((std::string(name) + ".of7").c_str(),
                             reinterpret_cast<const uint8_t*>(catalogue.data()), catalogue.size());
}

JQ_CommonRef* description()
{
    static JQ_CommonRef* record = [] {
        writeData("zero", {"premier", "deuxi\xE8me", "troisi\xE8me"});
        writeData("one", {"fiche un", "fiche deux"});
        return vqfuzz::openScratchDescription("vq.sgm", kDescription, sizeof kDescription - 1);
    }();
    return record;
}

} // namespace

VQ_FUZZ_HARNESS(subbase)
{
    vqfuzz::setUp(vqfuzz::Policy::kOwnResource);
    JQ_CommonRef* record = description();
    if (!record || size > 4096)
        return 0;
    vqfuzz::Bytes in(data, size);
    const size_t invSize = in.u8();
    const size_t queries = in.u8() % 16;
    std::vector<uint8_t> asked;
    for (size_t i = 0; i < queries * 3; ++i)
        asked.push_back(in.u8());
    const size_t split = invSize < in.restSize() ? invSize : in.restSize();
    vqfuzz::writeScratchFile("one.inv", in.rest(), split);
    vqfuzz::writeScratchFile("one.mst", in.rest() + split, in.restSize() - split);

    // Asked twice, each through a base of its own, the answers are the same: nothing of one
    // reading leaks into the next.
    std::vector<std::string> answers[2];
    for (std::vector<std::string>& out : answers) {
        JQDocBase docBase;
        docBase.attach(record);
        std::unique_ptr<JQAccessor> accessor = vqfuzz::accessorOf(docBase, "B:T");
        if (!accessor) {
            out.emplace_back("none");
            continue;
        }
        vqfuzz::guarded([&] { out.push_back(std::to_string(accessor->getDocCount(0))); });
        for (size_t q = 0; q < queries; ++q) {
            const int32_t n = static_cast<int8_t>(asked[3 * q]) * 256 + asked[3 * q + 1];
            const int16_t mode = asked[3 * q + 2] & 1;
            out.emplace_back("|");
            vqfuzz::guarded([&] {
                AString text;
                accessor->getDocField(text, 0, n, mode);
                out.emplace_back(text.text(), text.length());
            });
            vqfuzz::guarded([&] { out.push_back(std::to_string(accessor->docClass(0, n, mode))); });
            vqfuzz::guarded([&] { out.push_back(std::to_string(accessor->getDocKind(0, n))); });
        }
    }
    if (answers[0] != answers[1])
        __builtin_trap(); // asked again, another answer
    return 0;
}
