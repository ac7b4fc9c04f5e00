// Substitute texts: a model's text resolver gives a text fragment a text shown after its
// own characters, keyed by those characters, and the colour such texts are drawn in.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "base/core/bref.h"
#include "base/strings/bstring.h"

class APath;

class ATextResolver : public ARefCounted
{
public:
    // False when the key has no substitute text.
    virtual bool substituteText(const char* key, int32_t length, AString& out) = 0;
    virtual uint32_t substituteColor() const = 0;
};

// A resolver over a table of lines "key TAB substitute text" (blank lines and lines
// beginning with ';' skipped), all drawn in one colour.
class ATableTextResolver : public ATextResolver
{
public:
    explicit ATableTextResolver(uint32_t color) : fColor(color) {}

    // Adds the table's lines; false when the file cannot be read (nothing is added).
    bool load(const APath& file);
    // Adds one line of the table's form; false for a line that is not one.
    bool addLine(const char* line, int32_t length);
    int32_t count() const { return static_cast<int32_t>(fTexts.size()); }

    bool substituteText(const char* key, int32_t length, AString& out) override;
    uint32_t substituteColor() const override { return fColor; }

private:
    std::map<std::string, std::string> fTexts;
    uint32_t fColor;
};
