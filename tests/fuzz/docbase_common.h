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

// Null when the base refuses it.
inline std::unique_ptr<JQAccessor> accessorOf(JQDocBase& docBase, const char* dataSet)
{
    std::unique_ptr<JQAccessor> accessor;
    guarded([&] { accessor.reset(docBase.makeAccessor(dataSet, nullptr)); });
    return accessor;
}

} // namespace vqfuzz
