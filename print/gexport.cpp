#include <cstdio>
#include <cstring>

#include "document/gfrag.h"
#include "print/gexport_writers.h"

void ATextExportWriter::write(const char* bytes, int32_t length)
{
    if (length > 0)
        fOut += AString(bytes, static_cast<uint32_t>(length));
}

void ATextExportWriter::put(const char* text)
{
    fOut += text;
}

// ----------------------------------------------------------------------- tagged text

ATaggedTextWriter::ATaggedTextWriter(AString& out) : ATextExportWriter(out)
{
    fFlags = kWantsObjects | kWantsStyles;
}

void ATaggedTextWriter::style(const AExportStyle& style, void*)
{
    char code[64];
    if (style.fLead) {
        const char lead = static_cast<char>(style.fLead);
        write(&lead, 1);
        return;
    }
    int n = std::snprintf(code, sizeof code, "/@S%d//@C%d/", style.fStyle, style.fSubStyle);
    write(code, n);
    if (style.fVariant > 0) {
        n = std::snprintf(code, sizeof code, "/@H%d/", style.fVariant);
        write(code, n);
    }
}

void ATaggedTextWriter::object(AFragment* fragment, void*)
{
    auto* picture = dynamic_cast<APictureFragment*>(fragment);
    if (!picture)
        return;
    char code[32];
    const int n = std::snprintf(code, sizeof code, "/!%d!/", picture->fPicture);
    write(code, n);
}

void ATaggedTextWriter::endLink(const char* target, int32_t length)
{
    put("#");
    write(target, length);
    put("}");
}

// ----------------------------------------------------------------------- RTF

ARtfWriter::ARtfWriter(AString& out) : ATextExportWriter(out)
{
    fFlags = kWantsStyles;
    put("{\\rtf1\\ansi\\deflang1036\r\n{\\fonttbl{\\f0\\froman Times New Roman;}}\r\n\\pard\\plain\\f0\r\n");
}

void ARtfWriter::write(const char* bytes, int32_t length)
{
    for (int32_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        char escaped[8];
        if (c == '\\' || c == '{' || c == '}') {
            escaped[0] = '\\';
            escaped[1] = static_cast<char>(c);
            ATextExportWriter::write(escaped, 2);
        } else if (c == '\t') {
            put("\\tab ");
        } else if (c == '\r' || c == '\n') {
            newParagraph();
        } else if (c < 0x20 || c >= 0x80) {
            std::snprintf(escaped, sizeof escaped, "\\'%02x", c);
            ATextExportWriter::write(escaped, 4);
        } else {
            ATextExportWriter::write(reinterpret_cast<const char*>(&c), 1);
        }
    }
    if (length > 0)
        fParagraphOpen = true;
}

void ARtfWriter::style(const AExportStyle& style, void*)
{
    put(style.fStyle == 1 ? "{\\b " : "{");
}

void ARtfWriter::endStyle(void*)
{
    put("}");
}

void ARtfWriter::newParagraph()
{
    put("\\par\r\n");
    fParagraphOpen = false;
}

void ARtfWriter::endDocument()
{
    if (fParagraphOpen)
        newParagraph();
    put("}");
}

// ----------------------------------------------------------------------- installation

AExportWriter* makeExportWriter(int32_t mode, AString& out)
{
    switch (mode) {
    case kExportTagged:
        return new ATaggedTextWriter(out);
    case kExportPlain:
        return new APlainTextWriter(out);
    case kExportRtf:
        return new ARtfWriter(out);
    default:
        return nullptr;
    }
}

void AExportWritersInstall()
{
    gExportWriterMaker = makeExportWriter;
}
