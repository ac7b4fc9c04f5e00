/*
 * Allocates a new tagged or RTF writer for a clipboard format and publishes that maker through a
 * global pointer, which stays unchanged until the install call.
 */
#include "print/gexport_writers.h"

#include "print/gexport_rtf.h"
#include "print/gexport_tagged.h"

AExportWriter* makeExportWriter(uint32_t format, ATextSink* sink, AExportSource* source)
{
    if (format == kExportTagged)
        return new ATaggedTextWriter(sink, source, 0);
    if (isRichTextFormat(format))
        return new ARtfWriter(sink, source);
    return nullptr;
}

void AExportWritersInstall()
{
    gExportWriterMaker = makeExportWriter;
}
