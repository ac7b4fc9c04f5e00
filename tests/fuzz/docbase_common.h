// What the harnesses over a base's data files share: a description written in the scratch
// folder, which is its data folder too, opened once with the engine's data access, and an
// accessor of one of its data sets made as the lists make it.
#pragma once

#include "fuzz_support.h"

#include "document/description/darora.h"
#include "document/description/mapping_desc.h"
#include "document/docbase/jqdata.h"
#include "document/docbase/jqdocbase.h"

#include <memory>
#include <string>

namespace vqfuzz {

// Null when the description does not open.
inline JQ_CommonRef* openScratchDescription(const char* name, const char* text, size_t size)
{
    const std::string path = writeScratchFile(name, reinterpret_cast<const uint8_t*>(text), size);
    const std::string folder = path.substr(0, path.rfind('\\'));
    JQ_CommonRef* opened = nullptr;
    JQ_OpenDescFile(path.c_str(), &opened, nullptr, folder.c_str());
    JQ_InstallDataAccess();
    return opened;
}

// The description of one base "B" whose data set "T" is the data file <file>.fmt and its
// catalogue <file>.of7 in the scratch folder, written as <file>.sgm; null when it does not open.
inline JQ_CommonRef* openOneDataSetDescription(const std::string& file)
{
    const std::string text =
        "<!-- TESSARUNE -->\n"
        "<JQDesc name=\"" +
        file +
        "\">\n"
        "<pathinfo><path id=\"D\" type=\"rel\" root=\"_APPLIPATH_\">:</path></pathinfo>\n"
        "<extinfo></extinfo>\n"
        "<common>\n"
        "<base id=\"B\" nbSupports=\"1\">\n"
        "<data path=\"D\"><db id=\"T\">" +
        file +
        "</db></data>\n"
        "<support num=\"0\" firstdoc=\"0\" nbdoc=\"100000\"></support>\n"
        "</base>\n"
        "</common>\n"
        "</JQDesc>\n";
    return openScratchDescription((file + ".sgm").c_str(), text.data(), text.size());
}

// Null when the base refuses it.
inline std::unique_ptr<JQAccessor> accessorOf(JQDocBase& docBase, const char* dataSet)
{
    std::unique_ptr<JQAccessor> accessor;
    guarded([&] { accessor.reset(docBase.makeAccessor(dataSet, nullptr)); });
    return accessor;
}

} // namespace vqfuzz
