// The export writers of a document model: the system's tagged text, plain text and RTF,
// each writing into a text. The model reaches them through the writer maker that
// AExportWritersInstall installs.
#pragma once

#include <cstdint>

#include "base/bstring.h"
#include "document/gexport.h"

class ATextExportWriter : public AExportWriter
{
public:
    explicit ATextExportWriter(AString& out) : fOut(out) {}
    void write(const char* bytes, int32_t length) override;
    void style(const AExportStyle&, void*) override {}
    void endStyle(void*) override {}
    bool wantsEscape() override { return false; }
    void newParagraph() override { put("\r\n"); }
    void object(AFragment*, void*) override {}

protected:
    void put(const char* text);
    AString& fOut;
};

// Plain text: the characters shown, paragraphs ended by CR LF.
class APlainTextWriter : public ATextExportWriter
{
public:
    using ATextExportWriter::ATextExportWriter;
};

// The inline markup again: style codes before each run, pictures, line breaks.
class ATaggedTextWriter : public ATextExportWriter
{
public:
    explicit ATaggedTextWriter(AString& out);
    void style(const AExportStyle& style, void* context) override;
    bool wantsEscape() override { return true; }
    void newParagraph() override { put("/$"); }
    void endSegment() override { put("\n"); }
    void endDocument() override { put("\n"); }
    void object(AFragment* fragment, void* context) override;
    void beginLink(const char*, int32_t) override { put("{r"); }
    void endLink(const char* target, int32_t length) override;
};

// Rich text: 8-bit text with its own escapes, one RTF paragraph a text paragraph.
class ARtfWriter : public ATextExportWriter
{
public:
    explicit ARtfWriter(AString& out);
    void write(const char* bytes, int32_t length) override;
    void style(const AExportStyle& style, void* context) override;
    void endStyle(void* context) override;
    void newParagraph() override;
    void endDocument() override;

private:
    bool fParagraphOpen = false;
};

AExportWriter* makeExportWriter(int32_t mode, AString& out);
void AExportWritersInstall();
