// Tokens of a resource script: words (names, numbers, key names), quoted texts, braces.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace vqrc {

struct Error : std::runtime_error
{
    Error(const std::string& where, const std::string& what) : std::runtime_error(where + ": error: " + what)
    {
    }
};

struct Token
{
    enum Kind { Word, Text, Open, Close, End } kind = End;
    std::string value; // a word as written; a text in Windows-1252, escapes applied
    int line = 0;
};

class Lexer
{
public:
    // source is UTF-8 (or plain ASCII); file names the source in messages.
    Lexer(std::string source, std::string file);

    const Token& peek();
    Token next();
    bool atEnd() { return peek().kind == Token::End; }
    std::string where(int line) const { return fFile + ":" + std::to_string(line); }
    [[noreturn]] void fail(const Token& at, const std::string& what) const
    {
        throw Error(where(at.line), what);
    }

    // Typed reads, failing with a message that names what was expected.
    std::string word(const char* what);
    std::string text(const char* what);
    int64_t number(const char* what, int64_t min, int64_t max);
    void open();
    bool closeIfNext(); // consumes a closing brace when one comes
    bool wordIfNext(const char* w);
    const std::string& file() const { return fFile; }

private:
    Token scan();
    std::string fSource;
    std::string fFile;
    size_t fPos = 0;
    int fLine = 1;
    bool fHave = false;
    Token fNext;
};

// A number as written: decimal or 0x hexadecimal, with an optional sign.
bool parseNumber(const std::string& s, int64_t& out);

} // namespace vqrc
