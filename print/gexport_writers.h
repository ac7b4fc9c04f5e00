// The formatted export writers reach the document model through the writer maker that
// AExportWritersInstall installs.
#pragma once

#include <cstdint>

#include "document/export/gexport.h"

// The writer of a clipboard format over a sink and a source: tagged text (0, without
// trailer) or RTF; null for any other format.
AExportWriter* makeExportWriter(uint32_t format, ATextSink* sink, AExportSource* source);
void AExportWritersInstall();
