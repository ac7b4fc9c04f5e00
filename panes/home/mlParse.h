// The reader of the dictionary library's entries: a general markup parser that drives the
// base library's tag parser over a file and turns its callbacks into virtual operations,
// and the dictionary-entry parser that writes an entry's title and its body in display
// markup.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"
#include "base/text/parselib.h"

class AFile;
class ARegExp;
class ASortedDict;

class AMlParser
{
public:
    // The flags are those of the tag parser; the quiet flag is always added.
    explicit AMlParser(uint32_t flags);
    virtual ~AMlParser();
    AMlParser(const AMlParser&) = delete;
    AMlParser& operator=(const AMlParser&) = delete;

    virtual void handleText(const char*) {}
    virtual void handleTag(const char*, int16_t, const char*) {}
    // The text of an entity missing from the table.
    virtual AString resolveEntity(const char*) { return AString(); }

    void setFlags(uint32_t flags);
    // The array is used in place (sorted by name) and must outlive the parse.
    void setEntities(SgmlEntity* entries, int32_t count);
    // 0 when the whole file was read, 110 when the tag parser could not be set up.
    int32_t parse(AFile* file);
    bool tagIs(const char* name, const char* expected) const;
    void parseAttributes(const char* attributes);
    void clearAttributes();
    AString getAttribute(const char* name, const char* defaultText) const;

protected:
    SgmlParser fParser;
    SgmlEntityTable fEntities;
    ASortedDict* fAttributes; // owned, with owned values; null without attribute text

private:
    static void onText(void* user, const char* text);
    static void onTag(void* user, int isStart, const char* name, const char* attributes);
    static void onMissingEntity(void* user, const char* name, char* buffer, int32_t size);
};

// The entities of the dictionary library's entries, filled into an array of
// kDicoEntityCount entries for AMlParser::setEntities.
constexpr int32_t kDicoEntityCount = 9;
void makeDicoEntities(SgmlEntity* entries);

class ADicoMlParser : public AMlParser
{
public:
    explicit ADicoMlParser(uint32_t flags);
    ~ADicoMlParser() override;

    void handleText(const char* text) override;
    void handleTag(const char* name, int16_t isStart, const char* attributes) override;
    AString resolveEntity(const char*) override { return AString(); }

    const AString& getResult() const { return fResult; }
    const AString& getTitle() const { return fTitle; }

private:
    // Display markup codes in text are written with a backslash before them.
    AString escape(const char* text) const;
    void appendLabel(const char* name);
    void appendId();

    AString fResult;
    ARegExp* fEscape; // owned
    int32_t fGramDepth;
    AString fTitle;
    int16_t fInTitle;
};
