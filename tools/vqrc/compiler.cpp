#include "compiler.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>

#include "images.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/cp1252.h"
#include "platform/kernel/resfile.h"

namespace vqrc {
namespace {

// Resource types by number, as the resource functions name them.
constexpr uint16_t kTypeCursor = 1;
constexpr uint16_t kTypeBitmap = 2;
constexpr uint16_t kTypeIcon = 3;
constexpr uint16_t kTypeMenu = 4;
constexpr uint16_t kTypeDialog = 5;
constexpr uint16_t kTypeAccelerator = 9;
constexpr uint16_t kTypeGroupCursor = 12;
constexpr uint16_t kTypeGroupIcon = 14;
constexpr uint16_t kTypePopups = 256;
constexpr uint16_t kTypeTemplate = 257;
constexpr uint16_t kTypeStrings = 258;
constexpr uint16_t kTypeEnvironment = 259;

ResourceId byNumber(uint16_t n)
{
    ResourceId id;
    id.number = n;
    return id;
}

// The Windows-1252 capital of a byte: the byte whose lower-case twin it is.
std::string upper(const std::string& s)
{
    std::string out;
    for (unsigned char c : s) {
        unsigned char u = c;
        for (int k = 0; k < 256; ++k)
            if (k != c && VqAnsiFoldCase(static_cast<unsigned char>(k)) == c) {
                u = static_cast<unsigned char>(k);
                break;
            }
        out += static_cast<char>(u);
    }
    return out;
}

// A resource name or type: a number (from 0 for names, from 1 for types, to 65535), or a
// name (word or text) stored upper-case.
ResourceId parseId(Lexer& lx, const char* what, int64_t lowest)
{
    Token t = lx.next();
    ResourceId id;
    int64_t n = 0;
    if (t.kind == Token::Word && parseNumber(t.value, n)) {
        if (n < lowest || n > 0xFFFF)
            lx.fail(t, std::string(what) + " numbers run from " + std::to_string(lowest) + " to 65535");
        id.number = static_cast<uint16_t>(n);
        return id;
    }
    if ((t.kind != Token::Word && t.kind != Token::Text) || t.value.empty())
        lx.fail(t, std::string("expected ") + what);
    if (t.value.find('\0') != std::string::npos)
        lx.fail(t, std::string(what) + " holds a zero byte");
    id.byName = true;
    id.name = upper(t.value);
    return id;
}

// ---- Layout templates ----------------------------------------------------------------

void coordinate(Lexer& lx, Bytes& b)
{
    // value, value:kind or value:kind:reference
    Token t = lx.next();
    if (t.kind != Token::Word)
        lx.fail(t, "expected a coordinate");
    int64_t parts[3] = {0, 0, 0};
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        size_t colon = t.value.find(':', start);
        std::string piece =
            t.value.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!parseNumber(piece, parts[i]))
            lx.fail(t, "a coordinate is value[:kind[:reference]]: " + t.value);
        if (colon == std::string::npos)
            break;
        if (i == 2)
            lx.fail(t, "a coordinate has at most three parts: " + t.value);
        start = colon + 1;
    }
    if (parts[0] < INT32_MIN || parts[0] > INT32_MAX || parts[1] < 0 || parts[1] > 0xFFFF ||
        parts[2] < -32768 || parts[2] > 32767)
        lx.fail(t, "coordinate out of range: " + t.value);
    b.u32(static_cast<uint32_t>(parts[0]));
    b.u16(static_cast<unsigned>(parts[1]));
    b.u16(static_cast<unsigned>(parts[2]) & 0xFFFF);
}

void endMarker(Bytes& b)
{
    b.u16(0xFFFF);
}

void listHead(Bytes& b, size_t count)
{
    b.u16(0xFFFF);
    b.u16(0xFFFF);
    b.u16(static_cast<unsigned>(count));
}

void records(Lexer& lx, Bytes& b, int depth);

void record(Lexer& lx, Bytes& b, int depth)
{
    std::string cls = lx.word("a class name");
    lx.open();
    b.string(cls);
    bool children = false;
    while (!lx.closeIfNext()) {
        Token t = lx.peek();
        if (children)
            lx.fail(t, "children come last in a record");
        std::string op = lx.word("a field");
        if (op == "id") {
            b.u16(static_cast<unsigned>(lx.number("id", -32768, 32767)) & 0xFFFF);
            endMarker(b);
        } else if (op == "frame") {
            if (lx.wordIfNext("fill")) {
                for (int i = 0; i < 4; ++i) {
                    b.u32(0);
                    b.u16(0x1030);
                    b.u16(0);
                }
            } else {
                for (int i = 0; i < 4; ++i)
                    coordinate(lx, b);
            }
            endMarker(b);
        } else if (op == "item") {
            b.u16(static_cast<unsigned>(lx.number("item setting", -32768, 32767)) & 0xFFFF);
            b.u16(static_cast<unsigned>(lx.number("item setting", -32768, 32767)) & 0xFFFF);
            b.string(lx.text("the item's properties"));
            endMarker(b);
        } else if (op == "window") {
            b.string(lx.text("the window's title"));
            b.string(lx.text("the window's second text"));
            for (int i = 0; i < 6; ++i)
                b.u16(static_cast<unsigned>(lx.number("window setting", -32768, 32767)) & 0xFFFF);
            endMarker(b);
        } else if (op == "include") {
            b.string(lx.text("the included template's name"));
            endMarker(b);
        } else if (op == "end") {
            endMarker(b);
        } else if (op == "byte") {
            b.u8(static_cast<unsigned>(lx.number("byte", -128, 255)) & 0xFF);
        } else if (op == "short") {
            b.u16(static_cast<unsigned>(lx.number("short", -32768, 65535)) & 0xFFFF);
        } else if (op == "long") {
            b.u32(static_cast<uint32_t>(lx.number("long", INT32_MIN, UINT32_MAX)));
        } else if (op == "string") {
            b.string(lx.text("a string"));
        } else if (op == "children") {
            lx.open();
            records(lx, b, depth + 1);
            children = true;
        } else {
            lx.fail(t, "unknown field " + op);
        }
    }
    if (!children)
        listHead(b, 0);
}

// Records up to the closing brace, as a list.
void records(Lexer& lx, Bytes& b, int depth)
{
    if (depth > 64)
        lx.fail(lx.peek(), "templates nest too deep");
    // The count comes first: the records are written apart and counted.
    std::vector<Bytes> items;
    while (!lx.closeIfNext()) {
        items.push_back(b.sibling());
        record(lx, items.back(), depth);
    }
    if (items.size() > 32767)
        lx.fail(lx.peek(), "too many records in one list");
    listHead(b, items.size());
    for (Bytes& i : items)
        b.append(i.data());
}

std::vector<uint8_t> layoutTemplate(Lexer& lx)
{
    bool big = lx.wordIfNext("bigendian");
    lx.open();
    Bytes b(big);
    int64_t version = 2;
    if (lx.wordIfNext("version"))
        version = lx.number("version", -32768, 32767);
    b.u16(2);
    b.u16(static_cast<unsigned>(version) & 0xFFFF);
    records(lx, b, 0);
    return b.data();
}

// ---- String lists, pop-up lists, display environments ---------------------------------

std::vector<uint8_t> stringList(Lexer& lx)
{
    lx.open();
    std::vector<std::string> texts;
    while (!lx.closeIfNext()) {
        Token t = lx.peek();
        texts.push_back(lx.text("a string"));
        if (texts.back().find('\0') != std::string::npos)
            lx.fail(t, "a string holds a zero byte");
    }
    size_t offset = 2 + 2 * texts.size();
    Bytes b;
    b.u16(static_cast<unsigned>(texts.size()));
    for (const std::string& s : texts) {
        if (offset > 32767)
            lx.fail(lx.peek(), "string list larger than 32767 bytes");
        b.u16(static_cast<unsigned>(offset));
        offset += s.size() + 1;
    }
    for (const std::string& s : texts)
        b.string(s);
    return b.data();
}

std::vector<uint8_t> popupList(Lexer& lx)
{
    lx.open();
    Bytes b;
    while (!lx.closeIfNext()) {
        Token t = lx.peek();
        int64_t n = lx.number("pop-up number", -32768, 32767);
        if (n == 0)
            lx.fail(t, "0 ends the list by itself");
        b.u16(static_cast<unsigned>(n) & 0xFFFF);
    }
    b.u16(0);
    return b.data();
}

void inheritColour(Bytes& b)
{
    b.u16(0xFFFE);
    b.u16(0);
    b.u16(0);
    b.u16(0);
}

// A colour of an environment: inherit, R G B, palette R G B, or flag F R G B.
void environmentColour(Lexer& lx, Bytes& b)
{
    unsigned flag = 0;
    if (lx.wordIfNext("inherit")) {
        inheritColour(b);
        return;
    }
    if (lx.wordIfNext("palette"))
        flag = 2;
    else if (lx.wordIfNext("flag"))
        flag = static_cast<unsigned>(lx.number("colour flag", 0, 0xFFFF));
    b.u16(flag);
    for (const char* c : {"red", "green", "blue"})
        b.u16(static_cast<unsigned>(lx.number(c, 0, 255)));
}

std::vector<uint8_t> environment(Lexer& lx)
{
    lx.open();
    int64_t ref = 0;
    std::string face;
    int64_t size = 0, style = 0, flags = 0;
    Bytes text, back;
    inheritColour(text);
    inheritColour(back);
    while (!lx.closeIfNext()) {
        Token t = lx.peek();
        std::string w = lx.word("a setting");
        if (w == "font") {
            if (lx.wordIfNext("named")) {
                ref = -1;
                face = lx.text("a face name");
            } else if (lx.wordIfNext("stock")) {
                ref = lx.number("stock font number", 0, 32767);
                face.clear();
            } else {
                lx.fail(lx.peek(), "font is \"named\" with a face or \"stock\" with a number");
            }
        } else if (w == "size") {
            size = lx.number("size", 0, 0xFFFF);
        } else if (w == "style") {
            style = lx.number("style", 0, 0xFFFF);
        } else if (w == "flags") {
            flags = lx.number("flags", 0, 0xFFFF);
        } else if (w == "text") {
            text = Bytes();
            environmentColour(lx, text);
        } else if (w == "background") {
            back = Bytes();
            environmentColour(lx, back);
        } else {
            lx.fail(t, "unknown setting " + w);
        }
    }
    Bytes b;
    b.u16(static_cast<unsigned>(ref) & 0xFFFF);
    b.string(face);
    b.u16(static_cast<unsigned>(size));
    b.u16(static_cast<unsigned>(style));
    b.u16(static_cast<unsigned>(flags));
    b.append(text.data());
    b.append(back.data());
    return b.data();
}

// ---- Menus and accelerators ----------------------------------------------------------
// The standard layouts (platform/kernel/resforms.h): menu templates with UTF-16 texts,
// accelerator entries of 8 bytes.

constexpr unsigned kMenuGrayed = 0x0001;
constexpr unsigned kMenuDisabled = 0x0002;
constexpr unsigned kMenuChecked = 0x0008;
constexpr unsigned kMenuPopup = 0x0010;
constexpr unsigned kMenuBarBreak = 0x0020;
constexpr unsigned kMenuBreak = 0x0040;
constexpr unsigned kMenuEnd = 0x0080;
constexpr unsigned kMenuRightJustify = 0x4000;

constexpr unsigned kAccelVirtKey = 0x01;
constexpr unsigned kAccelNoInvert = 0x02;
constexpr unsigned kAccelShift = 0x04;
constexpr unsigned kAccelControl = 0x08;
constexpr unsigned kAccelAlt = 0x10;
constexpr unsigned kAccelLast = 0x80;

// A Windows-1252 text as UTF-16 code units, zero-terminated.
void utf16(Bytes& b, const std::string& ansi)
{
    std::string u = VqCp1252ToUtf8(ansi);
    for (size_t i = 0; i < u.size();) {
        unsigned char c = static_cast<unsigned char>(u[i]);
        unsigned cp = c;
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : 2; // Windows-1252 needs no more than three bytes
        if (extra)
            cp = c & (extra == 1 ? 0x1F : 0x0F);
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(u[i + k]) & 0x3F);
        i += size_t(extra) + 1;
        b.u16(cp);
    }
    b.u16(0);
}

void menuItems(Lexer& lx, Bytes& b, int depth)
{
    if (depth > 16)
        lx.fail(lx.peek(), "menus nest too deep");
    struct Item
    {
        unsigned flags = 0;
        unsigned command = 0;
        bool popup = false;
        std::string text;
        Bytes sub;
    };
    std::vector<Item> items;
    while (!lx.closeIfNext()) {
        Token t = lx.peek();
        std::string w = lx.word("item, popup or separator");
        Item item;
        if (w == "separator") {
            items.push_back(std::move(item));
            continue;
        }
        if (w != "item" && w != "popup")
            lx.fail(t, "unknown menu entry " + w);
        item.popup = w == "popup";
        item.text = lx.text("the item's text");
        if (!item.popup)
            item.command = static_cast<unsigned>(lx.number("command", -32768, 65535)) & 0xFFFF;
        item.flags = item.popup ? kMenuPopup : 0;
        for (;;) {
            if (lx.wordIfNext("grayed"))
                item.flags |= kMenuGrayed;
            else if (lx.wordIfNext("disabled"))
                item.flags |= kMenuDisabled;
            else if (lx.wordIfNext("checked"))
                item.flags |= kMenuChecked;
            else if (lx.wordIfNext("break"))
                item.flags |= kMenuBreak;
            else if (lx.wordIfNext("barbreak"))
                item.flags |= kMenuBarBreak;
            else if (lx.wordIfNext("right"))
                item.flags |= kMenuRightJustify;
            else
                break;
        }
        if (item.popup) {
            lx.open();
            menuItems(lx, item.sub, depth + 1);
        }
        items.push_back(std::move(item));
    }
    if (items.empty())
        lx.fail(lx.peek(), "a menu level holds at least one item");
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        b.u16(item.flags | (i + 1 == items.size() ? kMenuEnd : 0));
        if (!item.popup)
            b.u16(item.command);
        utf16(b, item.text);
        b.append(item.sub.data());
    }
}

std::vector<uint8_t> menu(Lexer& lx)
{
    lx.open();
    Bytes b;
    b.u16(0); // version
    b.u16(0); // header size
    menuItems(lx, b, 0);
    return b.data();
}

// Dialog boxes: the standard template, items aligned on four bytes.
constexpr uint32_t kDialogSetFont = 0x40;
constexpr uint32_t kDialogDefaultStyle = 0x80C80080; // pop-up, caption, system menu, modal frame
constexpr uint32_t kItemChildVisible = 0x50000000;

const std::map<std::string, unsigned> kDialogClasses = {
    {"button", 0x80},  {"edit", 0x81},      {"static", 0x82},
    {"listbox", 0x83}, {"scrollbar", 0x84}, {"combobox", 0x85},
};

void align4(Bytes& b)
{
    while (b.data().size() % 4)
        b.u8(0);
}

uint32_t styleNumber(Lexer& lx, const char* what)
{
    return static_cast<uint32_t>(lx.number(what, INT32_MIN, UINT32_MAX));
}

std::vector<uint8_t> dialog(Lexer& lx)
{
    lx.open();
    struct Item
    {
        uint32_t style = kItemChildVisible, exStyle = 0;
        int64_t rect[4] = {0, 0, 0, 0};
        unsigned id = 0, classOrdinal = 0;
        std::string className, text;
    };
    uint32_t style = kDialogDefaultStyle, exStyle = 0;
    int64_t rect[4] = {0, 0, 0, 0};
    int64_t fontSize = -1;
    std::string title, face;
    std::vector<Item> items;
    auto fourShorts = [&](int64_t* r) {
        for (int i = 0; i < 4; ++i)
            r[i] = lx.number("a dialog coordinate", -32768, 32767);
    };
    while (!lx.closeIfNext()) {
        Token t = lx.peek();
        std::string w = lx.word("title, style, exstyle, rect, font or control");
        if (w == "title") {
            title = lx.text("the dialog's title");
        } else if (w == "style") {
            style = styleNumber(lx, "the dialog's style");
        } else if (w == "exstyle") {
            exStyle = styleNumber(lx, "the dialog's extended style");
        } else if (w == "rect") {
            fourShorts(rect);
        } else if (w == "font") {
            fontSize = lx.number("a point size", 1, 0x7FFF);
            face = lx.text("a font face");
        } else if (w == "control") {
            Item item;
            Token c = lx.peek();
            if (c.kind == Token::Text) {
                item.className = lx.text("a window class");
                if (item.className.empty())
                    lx.fail(c, "a window class has a name");
            } else {
                std::string cls = lx.word("a control class");
                auto found = kDialogClasses.find(cls);
                if (found == kDialogClasses.end())
                    lx.fail(c, "unknown control class " + cls);
                item.classOrdinal = found->second;
            }
            item.text = lx.text("the control's text");
            item.id = static_cast<unsigned>(lx.number("the control's id", -32768, 65535)) & 0xFFFF;
            fourShorts(item.rect);
            for (;;) {
                if (lx.wordIfNext("style"))
                    item.style = kItemChildVisible | styleNumber(lx, "the control's style");
                else if (lx.wordIfNext("exstyle"))
                    item.exStyle = styleNumber(lx, "the control's extended style");
                else
                    break;
            }
            items.push_back(std::move(item));
        } else {
            lx.fail(t, "unknown dialog field " + w);
        }
    }
    if (items.size() > 0xFFFF)
        lx.fail(lx.peek(), "too many controls");
    Bytes b;
    b.u32(fontSize > 0 ? style | kDialogSetFont : style & ~kDialogSetFont);
    b.u32(exStyle);
    b.u16(static_cast<unsigned>(items.size()));
    for (int64_t v : rect)
        b.u16(static_cast<unsigned>(v) & 0xFFFF);
    b.u16(0); // no menu
    b.u16(0); // the standard dialog class
    utf16(b, title);
    if (fontSize > 0) {
        b.u16(static_cast<unsigned>(fontSize));
        utf16(b, face);
    }
    for (const Item& item : items) {
        align4(b);
        b.u32(item.style);
        b.u32(item.exStyle);
        for (int64_t v : item.rect)
            b.u16(static_cast<unsigned>(v) & 0xFFFF);
        b.u16(item.id);
        if (item.classOrdinal) {
            b.u16(0xFFFF);
            b.u16(item.classOrdinal);
        } else {
            utf16(b, item.className);
        }
        utf16(b, item.text);
        b.u16(0); // no creation data
    }
    return b.data();
}

// Key names for accelerators, as virtual-key codes.
const std::map<std::string, unsigned> kKeys = {
    {"BACKSPACE", 0x08}, {"TAB", 0x09},   {"ENTER", 0x0D},  {"RETURN", 0x0D}, {"ESCAPE", 0x1B},
    {"ESC", 0x1B},       {"SPACE", 0x20}, {"PAGEUP", 0x21}, {"PRIOR", 0x21},  {"PAGEDOWN", 0x22},
    {"NEXT", 0x22},      {"END", 0x23},   {"HOME", 0x24},   {"LEFT", 0x25},   {"UP", 0x26},
    {"RIGHT", 0x27},     {"DOWN", 0x28},  {"INSERT", 0x2D}, {"INS", 0x2D},    {"DELETE", 0x2E},
    {"DEL", 0x2E},
};

std::vector<uint8_t> accelerators(Lexer& lx)
{
    lx.open();
    struct Entry
    {
        unsigned flags, key, command;
    };
    std::vector<Entry> entries;
    while (!lx.closeIfNext()) {
        Token t = lx.next();
        unsigned flags = 0, key = 0;
        if (t.kind == Token::Text) {
            // A character, as typed.
            if (t.value.size() != 1)
                lx.fail(t, "a character key is one character");
            key = static_cast<unsigned char>(t.value[0]);
        } else if (t.kind == Token::Word) {
            flags = kAccelVirtKey;
            std::string spec = upper(t.value);
            size_t plus;
            while ((plus = spec.find('+')) != std::string::npos && plus + 1 < spec.size()) {
                std::string mod = spec.substr(0, plus);
                if (mod == "CTRL" || mod == "CONTROL")
                    flags |= kAccelControl;
                else if (mod == "SHIFT")
                    flags |= kAccelShift;
                else if (mod == "ALT")
                    flags |= kAccelAlt;
                else
                    lx.fail(t, "unknown modifier " + mod);
                spec = spec.substr(plus + 1);
            }
            int64_t n = 0;
            if (spec.size() == 1 &&
                ((spec[0] >= 'A' && spec[0] <= 'Z') || (spec[0] >= '0' && spec[0] <= '9')))
                key = static_cast<unsigned char>(spec[0]);
            else if (spec.size() >= 2 && spec[0] == 'F' && parseNumber(spec.substr(1), n) && n >= 1 &&
                     n <= 24)
                key = 0x70 + static_cast<unsigned>(n - 1);
            else if (kKeys.count(spec))
                key = kKeys.at(spec);
            else if (spec.compare(0, 2, "0X") == 0 && parseNumber(spec, n) && n > 0 && n < 256)
                key = static_cast<unsigned>(n);
            else
                lx.fail(t, "unknown key " + t.value);
        } else {
            lx.fail(t, "expected a key");
        }
        int64_t command = lx.number("command", 0, 65535);
        if (lx.wordIfNext("noinvert"))
            flags |= kAccelNoInvert;
        entries.push_back(Entry{flags, key, static_cast<unsigned>(command)});
    }
    if (entries.empty())
        lx.fail(lx.peek(), "an accelerator table holds at least one entry");
    Bytes b;
    for (size_t i = 0; i < entries.size(); ++i) {
        b.u16(entries[i].flags | (i + 1 == entries.size() ? kAccelLast : 0));
        b.u16(entries[i].key);
        b.u16(entries[i].command);
        b.u16(0);
    }
    return b.data();
}

// ---- Generic data --------------------------------------------------------------------

std::vector<uint8_t> rawData(Lexer& lx)
{
    lx.open();
    Bytes b;
    while (!lx.closeIfNext()) {
        Token t = lx.peek();
        std::string w = lx.word("byte, short, long, text or string");
        if (w == "byte")
            b.u8(static_cast<unsigned>(lx.number("byte", -128, 255)) & 0xFF);
        else if (w == "short")
            b.u16(static_cast<unsigned>(lx.number("short", -32768, 65535)) & 0xFFFF);
        else if (w == "long")
            b.u32(static_cast<uint32_t>(lx.number("long", INT32_MIN, UINT32_MAX)));
        else if (w == "text")
            b.text(lx.text("a text"));
        else if (w == "string")
            b.string(lx.text("a string"));
        else
            lx.fail(t, "unknown data " + w);
    }
    return b.data();
}

std::string folderOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string resolve(const std::string& folder, const std::string& name)
{
    return !name.empty() && name[0] == '/' ? name : folder + "/" + name;
}

bool endsWith(const std::string& s, const char* tail)
{
    std::string t = tail;
    return s.size() >= t.size() && std::equal(t.rbegin(), t.rend(), s.rbegin(), [](char a, char b) {
               return std::tolower((unsigned char)a) == b;
           });
}

} // namespace

void Bytes::u16(unsigned v)
{
    if (fBig) {
        u8(v >> 8);
        u8(v);
    } else {
        u8(v);
        u8(v >> 8);
    }
}

void Bytes::u32(uint32_t v)
{
    if (fBig) {
        u16(v >> 16);
        u16(v & 0xFFFF);
    } else {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
}

std::string Compiler::readFile(const std::string& path, const std::string& where)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Error(where, "cannot read " + path);
    fInputs.push_back(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Compiler::compileFile(const std::string& path)
{
    std::string source = readFile(path, path);
    compileSource(source, path, folderOf(path));
}

void Compiler::compileSource(const std::string& source, const std::string& file, const std::string& folder)
{
    Lexer lx(source, file);
    while (!lx.atEnd())
        statement(lx, folder);
}

void Compiler::add(Lexer& lx, int line, ResourceId type, ResourceId name, std::vector<uint8_t> data)
{
    for (const Resource& r : fResources)
        if (r.type == type && r.name == name)
            throw Error(lx.where(line), "resource " + name.text() + " of type " + type.text() +
                                            " already defined at " + r.where);
    fResources.push_back(Resource{std::move(type), std::move(name), std::move(data), lx.where(line)});
}

void Compiler::statement(Lexer& lx, const std::string& folder)
{
    Token t = lx.peek();
    std::string kind = lx.word("a resource kind");
    if (kind == "data") {
        ResourceId type = parseId(lx, "a resource type", 1);
        ResourceId name = parseId(lx, "a resource name", 0);
        add(lx, t.line, type, name, rawData(lx));
        return;
    }
    ResourceId name = parseId(lx, "a resource name", 0);
    if (kind == "strings") {
        add(lx, t.line, byNumber(kTypeStrings), name, stringList(lx));
    } else if (kind == "template") {
        add(lx, t.line, byNumber(kTypeTemplate), name, layoutTemplate(lx));
    } else if (kind == "environment") {
        add(lx, t.line, byNumber(kTypeEnvironment), name, environment(lx));
    } else if (kind == "popups") {
        add(lx, t.line, byNumber(kTypePopups), name, popupList(lx));
    } else if (kind == "menu") {
        add(lx, t.line, byNumber(kTypeMenu), name, menu(lx));
    } else if (kind == "dialog") {
        add(lx, t.line, byNumber(kTypeDialog), name, dialog(lx));
    } else if (kind == "accelerators") {
        add(lx, t.line, byNumber(kTypeAccelerator), name, accelerators(lx));
    } else if (kind == "bitmap") {
        std::string where = lx.where(t.line);
        if (lx.peek().kind == Token::Text) {
            std::string file = resolve(folder, lx.text("a picture file"));
            std::vector<uint8_t> dib;
            if (endsWith(file, ".bmp")) {
                std::string bytes = readFile(file, where);
                dib = packedDibFromBmp(std::vector<uint8_t>(bytes.begin(), bytes.end()), where);
            } else if (endsWith(file, ".png")) {
                fInputs.push_back(file);
                dib = packedDib(loadPng(file, where), 24, where);
            } else {
                throw Error(where, "bitmaps come from .bmp or .png files: " + file);
            }
            add(lx, t.line, byNumber(kTypeBitmap), name, std::move(dib));
        } else {
            lx.open();
            int64_t bits = 0;
            Image img = parseGrid(lx, false, [&](Lexer& l, const std::string& w) {
                if (w != "bits")
                    return false;
                bits = l.number("bits", 1, 24);
                if (bits != 1 && bits != 8 && bits != 24)
                    l.fail(l.peek(), "bits is 1, 8 or 24");
                return true;
            });
            if (bits == 0)
                bits = img.palette.size() <= 256 ? 8 : 24;
            add(lx, t.line, byNumber(kTypeBitmap), name, packedDib(img, int(bits), where));
        }
    } else if (kind == "icon" || kind == "cursor") {
        bool cursor = kind == "cursor";
        std::string where = lx.where(t.line);
        int64_t hx = 0, hy = 0;
        auto hotspot = [&](Lexer& l, const std::string& w) {
            if (w != "hotspot" || !cursor)
                return false;
            hx = l.number("hot spot x", 0, 4095);
            hy = l.number("hot spot y", 0, 4095);
            return true;
        };
        Image img;
        if (lx.peek().kind == Token::Text) {
            std::string file = resolve(folder, lx.text("a PNG file"));
            if (!endsWith(file, ".png"))
                throw Error(where, "icons and cursors come from .png files: " + file);
            fInputs.push_back(file);
            img = loadPng(file, where);
            if (cursor && lx.wordIfNext("hotspot"))
                hotspot(lx, "hotspot");
        } else {
            lx.open();
            img = parseGrid(lx, true, hotspot);
        }
        if (hx >= img.width || hy >= img.height)
            throw Error(where, "the hot spot lies outside the cursor");
        if (img.width > 256 || img.height > 256)
            throw Error(where, "icons and cursors are at most 256 pixels square");
        // The image goes under the first free number of its type; the directory under the name.
        ResourceId imageType = byNumber(cursor ? kTypeCursor : kTypeIcon);
        uint16_t number = 1;
        for (bool taken = true; taken;) {
            taken = false;
            for (const Resource& r : fResources)
                if (r.type == imageType && r.name == byNumber(number)) {
                    taken = true;
                    if (++number == 0)
                        throw Error(where, "no image number left");
                }
        }
        std::vector<uint8_t> image = iconImage(img, cursor, int(hx), int(hy));
        uint32_t size = static_cast<uint32_t>(image.size());
        add(lx, t.line, imageType, byNumber(number), std::move(image));
        add(lx, t.line, byNumber(cursor ? kTypeGroupCursor : kTypeGroupIcon), name,
            iconDirectory(img, cursor, number, size));
    } else {
        lx.fail(t, "unknown resource kind " + kind);
    }
}

std::vector<uint8_t> writeContainer(const std::vector<Resource>& resources)
{
    // Names first, then the data blocks, each on its boundary.
    size_t entries = kVqResHeaderSize + kVqResEntrySize * resources.size();
    Bytes names;
    std::vector<std::pair<uint32_t, uint32_t>> nameOffsets;
    auto place = [&](const ResourceId& id) -> uint32_t {
        if (!id.byName)
            return 0;
        uint32_t at = static_cast<uint32_t>(entries + names.size());
        names.string(id.name);
        return at;
    };
    for (const Resource& r : resources) {
        uint32_t t = place(r.type);
        nameOffsets.emplace_back(t, place(r.name));
    }
    size_t cursor = entries + names.size();
    std::vector<uint32_t> dataOffsets;
    for (const Resource& r : resources) {
        cursor = (cursor + kVqResDataAlign - 1) / kVqResDataAlign * kVqResDataAlign;
        dataOffsets.push_back(static_cast<uint32_t>(cursor));
        cursor += r.data.size();
    }
    if (cursor > UINT32_MAX)
        throw Error("container", "resources larger than 4 GB");
    Bytes b;
    b.text(std::string(kVqResMagic, 4));
    b.u32(kVqResVersion);
    b.u32(static_cast<uint32_t>(resources.size()));
    b.u32(static_cast<uint32_t>(cursor));
    for (size_t i = 0; i < resources.size(); ++i) {
        const Resource& r = resources[i];
        b.u32(r.type.byName ? 0 : r.type.number);
        b.u32(nameOffsets[i].first);
        b.u32(r.name.byName ? 0 : r.name.number);
        b.u32(nameOffsets[i].second);
        b.u32(dataOffsets[i]);
        b.u32(static_cast<uint32_t>(r.data.size()));
    }
    b.append(names.data());
    for (size_t i = 0; i < resources.size(); ++i) {
        while (b.size() < dataOffsets[i])
            b.u8(0);
        b.append(resources[i].data);
    }
    return b.data();
}

namespace {

// Text as a C string literal's contents.
std::string cLiteral(const std::string& text)
{
    std::string out;
    for (char ch : text) {
        if (ch == '"' || ch == '\\')
            out += '\\';
        if (ch == '\n')
            out += "\\n";
        else if (ch == '\t')
            out += "\\t";
        else
            out += ch;
    }
    return out;
}

// The source that has the assembler read the container's file. A 20 MB array spelled out
// took the compilers a minute and gigabytes; .incbin takes milliseconds. The container's
// hash is in the assembler's text, so that a compiler cache, which does not read the
// included file, sees a changed container as a changed source.
std::string incbinCpp(const std::vector<uint8_t>& container, const std::string& containerPath)
{
    uint64_t hash = 0xCBF29CE484222325ull;
    for (uint8_t b : container) {
        hash ^= b;
        hash *= 0x100000001B3ull;
    }
    char hashText[17];
    std::snprintf(hashText, sizeof hashText, "%016llx", static_cast<unsigned long long>(hash));
    // The assembler reads its strings with C's escapes.
    const std::string path = cLiteral(containerPath);
    const std::string assembly = "\t.section .rodata.vq_program_resources,\"a\"\n"
                                 "\t.balign 16\n"
                                 "\t.globl vq_program_resources\n"
                                 "\t.type vq_program_resources, @object\n"
                                 "vq_program_resources:\n"
                                 "\t.incbin \"" +
                                 path +
                                 "\"\n"
                                 "\t.size vq_program_resources, . - vq_program_resources\n"
                                 "\t.byte 0\n"
                                 "\t# " +
                                 std::to_string(container.size()) + " bytes, FNV-1a " + hashText +
                                 "\n"
                                 "\t.previous\n";
    std::string out = "// Made by vqrc from the program's resource scripts; do not edit.\n"
                      "#include <cstddef>\n\n"
                      "extern \"C\" const unsigned char vq_program_resources[];\n"
                      "extern \"C\" const size_t vq_program_resources_size;\n\n"
                      "__asm__(\"";
    for (size_t at = 0; at < assembly.size();) {
        const size_t end = assembly.find('\n', at) + 1;
        if (at)
            out += "        \"";
        out += cLiteral(assembly.substr(at, end - at)) + "\"";
        out += end == assembly.size() ? ");\n" : "\n";
        at = end;
    }
    out +=
        "extern \"C\" const size_t vq_program_resources_size = " + std::to_string(container.size()) + ";\n";
    return out;
}

} // namespace

std::string writeCpp(const std::vector<uint8_t>& container, const std::string& containerPath)
{
    if (!containerPath.empty() && containerPath.find('\n') == std::string::npos)
        return incbinCpp(container, containerPath);
    static const char* hex = "0123456789abcdef";
    std::string out = "// Made by vqrc from the program's resource scripts; do not edit.\n"
                      "#include <cstddef>\n\n"
                      "extern \"C\" const unsigned char vq_program_resources[];\n"
                      "extern \"C\" const size_t vq_program_resources_size;\n\n"
                      "alignas(16) const unsigned char vq_program_resources[] = {\n";
    for (size_t i = 0; i < container.size(); ++i) {
        out += i % 16 == 0 ? "    " : " ";
        out += "0x";
        out += hex[container[i] >> 4];
        out += hex[container[i] & 15];
        out += ',';
        if (i % 16 == 15 || i + 1 == container.size())
            out += '\n';
    }
    if (container.empty())
        out += "    0\n";
    out += "};\nextern \"C\" const size_t vq_program_resources_size = " + std::to_string(container.size()) +
           ";\n";
    return out;
}

} // namespace vqrc
