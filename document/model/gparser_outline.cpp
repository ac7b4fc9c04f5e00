// The outline parser: the buttons of an expandable text make its expand tree, and its
// paragraphs leave out what collapsed buttons hide.
#include <algorithm>

#include "base/errors/berror.h"
#include "document/lines/gsegment.h"
#include "document/model/goutline.h"
#include "document/model/greader.h"

namespace {

bool lineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// The backslash and bytes 14 to 31 take the next character along, so scanLevel reads \{ or \# as
// plain text.
bool escapeLead(unsigned char c)
{
    return c == '\\' || (c >= 14 && c <= 31);
}

} // namespace

AOutlineParser::AOutlineParser(AReader* reader) : fReader(reader) {}

AOutlineParser::~AOutlineParser() = default;

int32_t AOutlineParser::textLength()
{
    if (!fReader)
        assertFailed("gparser", 361);
    return fReader->fLength;
}

// Reads the text once into fScanText, which the nested scans share by position, and hands the
// caller a new tree. fScanText is emptied on both ways out, and on an error the tree is deleted
// before the error goes on.
AExpandTree* AOutlineParser::buildExpander()
{
    auto* tree = new AExpandTree;
    try {
        AReaderLock lock(fReader.get(), 0);
        const int32_t length = textLength();
        fScanText = fReader->getText(0, length);
        // A reader may give fewer characters than its length, as a data file cut short does, so
        // the scan stops at what was read.
        scanOutline(tree, 0, std::min(length, static_cast<int32_t>(fScanText.length())));
        fScanText = "";
        tree->fItemStart = tree->fBodyStart = 0;
        tree->fItemEnd = tree->fBodyEnd = length;
        tree->initVisibleLengths();
    } catch (...) {
        fScanText = "";
        delete tree;
        throw;
    }
    return tree;
}

int32_t AOutlineParser::scanOutline(AExpandItem* parent, int32_t start, int32_t end)
{
    return scanLevel(parent, start, end, 0);
}

void AOutlineParser::unopenedHash(int32_t at)
{
    const int32_t length = static_cast<int32_t>(fScanText.length());
    const int32_t from = std::max(at - 100, 0);
    const int32_t to = std::min(at + 100, length);
    AString message("No opened button for # at :");
    message += AString(fScanText.text() + from, static_cast<uint32_t>(to - from));
    AParserError(message.text()).raise();
}

// Scans one nesting level and returns the position of the '}' that closes it, or one at or past
// end when the text runs out. A '#' starts a recursive scan of the body, with the button as
// parent. In "a{Xb#cd}e" the body starts at 5, the inner call returns 7, the button's bounds
// become 5 and 8, and the outer scan goes on at 8.
int32_t AOutlineParser::scanLevel(AExpandItem* parent, int32_t start, int32_t end, int32_t depth)
{
    if (depth > kMaxDepth)
        AParserError("Outline buttons nested too deeply").raise();
    const char* t = fScanText.text();
    const int32_t length = static_cast<int32_t>(fScanText.length());
    end = std::min(end, length);
    int32_t pos = start;
    AExpandItem* open = nullptr;
    bool skip = false;
    while (pos < end) {
        // Braces and '#' between /& and &/ have no effect. A backslash before either mark turns it
        // off, and a comment never closed takes all that is left.
        if (t[pos] == '/' && pos + 1 < end && t[pos + 1] == '&' && (pos == 0 || t[pos - 1] != '\\')) {
            pos += 2;
            while (pos < end && !(t[pos] == '&' && pos + 1 < end && t[pos + 1] == '/' && t[pos - 1] != '\\'))
                ++pos;
            if (pos >= end)
                break;
            pos += 2;
            if (pos >= end)
                break;
        }
        if (skip) {
            skip = false;
            ++pos;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(t[pos]);
        if (escapeLead(c)) {
            skip = true;
            ++pos;
            continue;
        }
        if (c == '{') {
            ++pos;
            if (pos < end && t[pos] == '@')
                ++pos;
            const char letter = pos < end ? t[pos] : '\0';
            // Any other brace is a group, skipped up to its closing '}', so a '#' inside it needs
            // no button.
            if (letter == 'X' || letter == 'x' || letter == 'C' || letter == 'c') {
                // A button opened again before its '#' has no body: it stays text.
                delete open;
                open = new AExpandItem(parent, letter == 'X' || letter == 'x');
            } else {
                const char* close = AFragParser::findUnescaped(t + pos, t + end, '}');
                // Bad markup in a text of the base is refused, not a reason to stop the reader.
                if (!close)
                    AParserError("Button Syntax Error").raise();
                pos = static_cast<int32_t>(close - t);
            }
            ++pos;
            continue;
        }
        if (c == '#') {
            if (!open)
                unopenedHash(pos);
            ++pos;
            open->fItemStart = open->fBodyStart = pos;
            const int32_t q = scanLevel(open, pos, end, depth + 1);
            // A button left open ends with the text.
            open->fItemEnd = open->fBodyEnd = std::min(q + 1, length);
            open = nullptr;
            pos = q + 1;
            continue;
        }
        if (c == '}') {
            if (open)
                AParserError("Button Syntax Error").raise();
            return pos;
        }
        ++pos;
    }
    // A button still without its '#' when the text runs out has no body either.
    delete open;
    return pos;
}

// The returned range spans the hidden stretches, the text leaves them out. With runs 0-10 and
// 20-30, line ends at 4 and 27, key 25 and backUp set, the start moves back to 5 and the text
// joins 5-9 with 20-27: 13 characters for the range 5 to 28.
ASegment* AOutlineParser::parse(ADocModelBase* model, int32_t key, int16_t backUp)
{
    AExpandTree* tree = model ? model->expandState() : nullptr;
    if (!tree)
        assertFailed("gparser", 187);
    AExpandCursor& cursor = tree->fCursor;
    cursor.seek(tree, key);
    if (!cursor.isValid())
        return nullptr;
    // Held for the whole parse: characters are read one by one, and an AHandleReader can only be
    // read inside a bracket.
    AReaderLock lock(fReader.get(), 0);
    const int32_t length = textLength();
    auto runEnd = [&] { return std::min(cursor.fRunEnd, length); };
    int32_t cur = key;
    if (key > 0 && backUp) {
        for (;;) {
            // After a step to the previous run cur still lies in the later one, so it is brought
            // back to this run's end.
            if (cur > runEnd())
                cur = runEnd();
            int32_t found = -1;
            for (int32_t i = cur - 1; i >= cursor.fRunStart; --i)
                if (lineEnd(static_cast<char>(fReader->getChar(i)))) {
                    found = i;
                    break;
                }
            if (found >= 0) {
                cur = found + 1;
                break;
            }
            if (!cursor.previous()) {
                cursor.seek(tree, 0);
                cur = 0;
                break;
            }
        }
    }
    if (!cursor.isValid())
        assertFailed("gparser", 221);
    AString text("");
    int32_t from = cur;
    int32_t to = cur;
    for (;;) {
        to = runEnd();
        bool ended = false;
        for (int32_t i = from; i < runEnd(); ++i)
            if (lineEnd(static_cast<char>(fReader->getChar(i)))) {
                to = i + 1;
                ended = true;
                break;
            }
        if (to > from)
            text += fReader->getText(from, to - from);
        if (ended || !cursor.next())
            break;
        from = cursor.fRunStart;
    }
    return new ASegment(model, ARange{cur, to}, text);
}
