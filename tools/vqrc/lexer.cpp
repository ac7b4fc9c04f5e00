/*
 * Turns a resource script into tokens on demand, with one token of lookahead. The typed reads all
 * draw from that single buffered token, which is refilled by scanning on from the current position
 * once it has been consumed. Words keep their spelling until a caller asks for a number, while
 * quoted texts come out already unescaped and in Windows-1252. Errors are thrown with the file and
 * the line where the offending token starts.
 */
#include "lexer.h"

#include <cctype>

#include "platform/kernel/codepage.h"

namespace vqrc {
namespace {

bool validUtf8(const std::string& s)
{
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte tells how many continuation bytes follow: E2 82 AC gives 2, so the loop
        // checks two bytes and moves on by 3. A continuation byte in the lead's place gives -1.
        int extra = c < 0x80             ? 0
                    : (c & 0xE0) == 0xC0 ? 1
                    : (c & 0xF0) == 0xE0 ? 2
                    : (c & 0xF8) == 0xF0 ? 3
                                         : -1;
        // A sequence cut off by the end of the string is refused before its missing bytes are
        // read. The added 1 keeps a final ASCII byte, with nothing to follow it, from failing this
        // test.
        if (extra < 0 || i + size_t(extra) >= s.size() + (extra == 0 ? 1 : 0))
            return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + size_t(k)]) & 0xC0) != 0x80)
                return false;
        i += size_t(extra) + 1;
    }
    return true;
}

} // namespace

Lexer::Lexer(std::string source, std::string file) : fSource(std::move(source)), fFile(std::move(file)) {}

// The reference is to the buffered token, which the next scan overwrites; copy it to keep it past
// a later read.
const Token& Lexer::peek()
{
    if (!fHave) {
        fNext = scan();
        fHave = true;
    }
    return fNext;
}

Token Lexer::next()
{
    peek();
    // Only the flag is cleared: the token stays in the buffer until the following peek scans
    // again.
    fHave = false;
    return fNext;
}

Token Lexer::scan()
{
    // Blanks and comments ("//" to the end of the line).
    for (;;) {
        while (fPos < fSource.size() && std::isspace(static_cast<unsigned char>(fSource[fPos]))) {
            if (fSource[fPos] == '\n')
                ++fLine;
            ++fPos;
        }
        if (fSource.compare(fPos, 2, "//") == 0) {
            // Stops on the newline without taking it, so that the blank loop above counts the
            // line.
            while (fPos < fSource.size() && fSource[fPos] != '\n')
                ++fPos;
            continue;
        }
        break;
    }
    Token t;
    t.line = fLine;
    // The token still has its default kind, End; further reads at the end of the source give End
    // again.
    if (fPos >= fSource.size())
        return t;
    char c = fSource[fPos];
    if (c == '{' || c == '}') {
        ++fPos;
        t.kind = c == '{' ? Token::Open : Token::Close;
        return t;
    }
    if (c == '"') {
        ++fPos;
        // UTF-8 runs are converted to Windows-1252 as they end; a run that is no UTF-8 is
        // taken as Windows-1252 already; \x bytes go in as they are.
        std::string out, utf8;
        auto flush = [&] {
            std::string ansi;
            if (!validUtf8(utf8))
                ansi = utf8;
            else if (!VqUtf8ToCp1252Exact(utf8, &ansi))
                throw Error(where(t.line), "text holds a character that Windows-1252 cannot represent");
            out += ansi;
            utf8.clear();
        };
        for (;;) {
            // A raw newline ends the text with an error, so a text never spans lines and the line
            // count needs no update here.
            if (fPos >= fSource.size() || fSource[fPos] == '\n')
                throw Error(where(t.line), "text not closed");
            char d = fSource[fPos++];
            if (d == '"')
                break;
            if (d != '\\') {
                utf8 += d;
                continue;
            }
            if (fPos >= fSource.size())
                throw Error(where(t.line), "text not closed");
            char e = fSource[fPos++];
            switch (e) {
            case 'n':
                utf8 += '\n';
                break;
            case 'r':
                utf8 += '\r';
                break;
            case 't':
                utf8 += '\t';
                break;
            case '\\':
                utf8 += '\\';
                break;
            case '"':
                utf8 += '"';
                break;
            case 'x': {
                auto hex = [&](char h) { return std::isxdigit(static_cast<unsigned char>(h)) != 0; };
                if (fPos + 1 >= fSource.size() || !hex(fSource[fPos]) || !hex(fSource[fPos + 1]))
                    throw Error(where(t.line), "\\x needs two hexadecimal digits");
                // The pending run is converted first, which keeps the order and keeps the raw byte
                // out of the UTF-8 check. In C3 A9 followed by \x80, the run becomes E9 and then
                // 80 is added; joined together, they would fail the check and C3 A9 would stay two
                // bytes.
                flush();
                out += static_cast<char>(std::stoul(fSource.substr(fPos, 2), nullptr, 16));
                fPos += 2;
                break;
            }
            default:
                throw Error(where(t.line), std::string("unknown escape \\") + e);
            }
        }
        flush();
        t.kind = Token::Text;
        t.value = out;
        return t;
    }
    // At least one character is taken, since blanks, braces and quotes were handled above. A "//"
    // inside a word does not start a comment: a//b is one word.
    size_t start = fPos;
    while (fPos < fSource.size() && !std::isspace(static_cast<unsigned char>(fSource[fPos])) &&
           fSource[fPos] != '{' && fSource[fPos] != '}' && fSource[fPos] != '"')
        ++fPos;
    t.kind = Token::Word;
    t.value = fSource.substr(start, fPos - start);
    return t;
}

std::string Lexer::word(const char* what)
{
    Token t = next();
    if (t.kind != Token::Word)
        fail(t, std::string("expected ") + what);
    return t.value;
}

std::string Lexer::text(const char* what)
{
    Token t = next();
    if (t.kind != Token::Text)
        fail(t, std::string("expected ") + what + " in double quotes");
    return t.value;
}

// Both bounds are inclusive. A quoted number is refused, being a Text token.
int64_t Lexer::number(const char* what, int64_t min, int64_t max)
{
    Token t = next();
    int64_t v = 0;
    if (t.kind != Token::Word || !parseNumber(t.value, v))
        fail(t, std::string("expected ") + what + " (a number)");
    if (v < min || v > max)
        fail(t, std::string(what) + " " + t.value + " is out of range " + std::to_string(min) + " to " +
                    std::to_string(max));
    return v;
}

void Lexer::open()
{
    Token t = next();
    if (t.kind != Token::Open)
        fail(t, "expected {");
}

bool Lexer::closeIfNext()
{
    // The end of the source is an error here, so a loop reading a block until its brace cannot run
    // on forever.
    if (peek().kind == Token::End)
        fail(peek(), "missing }");
    if (peek().kind != Token::Close)
        return false;
    next();
    return true;
}

// A token that does not match stays buffered, so the caller can try another word.
bool Lexer::wordIfNext(const char* w)
{
    if (peek().kind == Token::Word && peek().value == w) {
        next();
        return true;
    }
    return false;
}

// On failure out is left untouched.
bool parseNumber(const std::string& s, int64_t& out)
{
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    int base = 10;
    if (s.compare(i, 2, "0x") == 0 || s.compare(i, 2, "0X") == 0) {
        base = 16;
        i += 2;
    }
    // Refuses an empty string, a lone sign and a bare "0x".
    if (i >= s.size())
        return false;
    int64_t v = 0;
    for (; i < s.size(); ++i) {
        // 99 exceeds both bases, so any other character is refused below, as is the a of "1a" in
        // decimal, whose value is 10.
        int d = std::isdigit(static_cast<unsigned char>(s[i])) ? s[i] - '0'
                : std::isxdigit(static_cast<unsigned char>(s[i]))
                    ? std::tolower(static_cast<unsigned char>(s[i])) - 'a' + 10
                    : 99;
        if (d >= base)
            return false;
        v = v * base + d;
        // Checked after each digit, so v is at most 2^40 before the next multiplication and cannot
        // overflow 64 bits. 2^40 itself is accepted, with either sign.
        if (v > (int64_t(1) << 40))
            return false;
    }
    out = negative ? -v : v;
    return true;
}

} // namespace vqrc
