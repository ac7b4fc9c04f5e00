// Fonts and text over fontconfig, FreeType and Cairo. Each character is one Windows-1252
// byte laid out as one glyph at a whole-pixel advance, so what is measured is what is drawn.
#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "platform/gdi/gdi_dc.h"
#include "platform/gdi/gdi_paint.h"
#include "platform/gdi/gdi_text_internal.h"
#include "platform/kernel/cp1252.h"

namespace vq::gdi {
namespace {

// Turns a LOGFONTA into a FontInstance: a Cairo face with pixel metrics and a glyph and advance
// for each of the 256 byte values. currentFont scales the selected font's height to device pixels
// and asks instanceFor, which settles the family through kAliases, fontconfig or substitute.
// matchFile then finds the font file and build opens and measures it. Files and instances are each
// cached under a lock of their own, and the instances are shared, so they are not to be altered
// after build.
struct Alias
{
    const char* name;   // as programs ask for it, compared without case
    const char* family; // the Liberation family that stands for it
    const char* shown;  // what GetTextFaceA answers
};

// substitute picks the first three entries by index (0 sans, 1 serif, 2 fixed pitch), so these
// must keep their places.
const Alias kAliases[] = {
    {"Arial", "Liberation Sans", "Arial"},
    {"Times New Roman", "Liberation Serif", "Times New Roman"},
    {"Courier New", "Liberation Mono", "Courier New"},
    {"System", "Liberation Sans", "System"},
    {"MS Sans Serif", "Liberation Sans", "MS Sans Serif"},
    {"MS Shell Dlg", "Liberation Sans", "MS Shell Dlg"},
    {"MS Shell Dlg 2", "Liberation Sans", "MS Shell Dlg 2"},
    {"Helvetica", "Liberation Sans", "Helvetica"},
    {"Tahoma", "Liberation Sans", "Tahoma"},
    {"Verdana", "Liberation Sans", "Verdana"},
    {"MS Serif", "Liberation Serif", "MS Serif"},
    {"Times", "Liberation Serif", "Times"},
    {"Courier", "Liberation Mono", "Courier"},
    {"Fixedsys", "Liberation Mono", "Fixedsys"},
    {"Terminal", "Liberation Mono", "Terminal"},
    {"Lucida Console", "Liberation Mono", "Lucida Console"},
};

bool sameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter because tolower is undefined for negative values, which bytes
               // above 127 would be where char is signed.
               return std::tolower((unsigned char)x) == std::tolower((unsigned char)y);
           });
}

// The substitute for a face nobody has: by the family and pitch the program asked for.
const Alias& substitute(BYTE pitchAndFamily)
{
    // The low two bits hold the pitch and the high four the family. Fixed pitch is tested first,
    // so FIXED_PITCH | FF_ROMAN (0x11) gets the mono face and not the serif one.
    if ((pitchAndFamily & 0x03) == FIXED_PITCH || (pitchAndFamily & 0xF0) == FF_MODERN)
        return kAliases[2];
    if ((pitchAndFamily & 0xF0) == FF_ROMAN)
        return kAliases[1];
    return kAliases[0];
}

// One FreeType library serves every face, set up on first use. Faces are opened on it only from
// build, which runs under instanceFor's lock.
FT_Library library()
{
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        FT_Init_FreeType(&l);
        return l;
    }();
    return lib;
}

// A font file and the index of the face in it, since a collection file holds several. While found
// is false, the path means nothing.
struct FaceFile
{
    std::string path;
    int index = 0;
    bool found = false;
};

// The font file for a family and style, through fontconfig.
FaceFile matchFile(const std::string& family, bool bold, bool italic, std::string* matchedFamily)
{
    static std::mutex mutex;
    static std::map<std::tuple<std::string, bool, bool>, std::pair<FaceFile, std::string>> cache;
    std::lock_guard lock(mutex);
    // A configuration of the layer's own, released at exit, so that the layer neither
    // leaves fontconfig's memory behind nor tears down what other users of it share.
    struct Config
    {
        FcConfig* config = FcInitLoadConfigAndFonts();
        ~Config()
        {
            if (config)
                FcConfigDestroy(config);
        }
    };
    static Config own;
    auto key = std::make_tuple(family, bold, italic);
    auto it = cache.find(key);
    if (it == cache.end()) {
        FaceFile f;
        std::string fam;
        FcPattern* pat = FcPatternCreate();
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
        // Fontconfig requires both substitution steps, the configuration's rules and then the
        // defaults, before a pattern is matched.
        FcConfigSubstitute(own.config, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result;
        // The match is the nearest font, not necessarily the one asked for, which is why the
        // family really found is reported as well.
        FcPattern* match = FcFontMatch(own.config, pat, &result);
        if (match) {
            FcChar8* file = nullptr;
            FcChar8* name = nullptr;
            int index = 0;
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
                // The strings belong to the match pattern, so they are copied before it is
                // destroyed.
                f.path = reinterpret_cast<const char*>(file);
                f.found = true;
            }
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch)
                f.index = index;
            if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
                fam = reinterpret_cast<const char*>(name);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pat);
        // A failed search is stored too, with found false, so it is not repeated; a font installed
        // later is not noticed until the program restarts.
        it = cache.emplace(key, std::make_pair(f, fam)).first;
    }
    if (matchedFamily)
        *matchedFamily = it->second.second;
    return it->second.first;
}

// Decodes the UTF-8 form of one byte back to a number for FreeType. Byte 0xE9 becomes C3 A9, and
// (3 << 6) | 0x29 gives U+00E9; byte 0x80, the euro sign, becomes E2 82 AC and gives U+20AC.
uint32_t codePoint(unsigned char byte)
{
    std::string u = VqCp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(&byte), 1));
    auto c = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(u[i])); };
    if (u.size() == 1)
        return c(0);
    if (u.size() == 2)
        return ((c(0) & 0x1F) << 6) | (c(1) & 0x3F);
    return ((c(0) & 0x0F) << 12) | ((c(1) & 0x3F) << 6) | (c(2) & 0x3F);
}

void releaseFace(void* face)
{
    FT_Done_Face(static_cast<FT_Face>(face));
}

// Cairo tells user data apart by the key's address, so the key holds no value but must stay one
// static object.
const cairo_user_data_key_t kFaceKey{};

// Builds the instance: the face at its pixel size, its metrics and its advances.
std::shared_ptr<FontInstance> build(const FaceFile& file, const LOGFONTA& lf, int deviceHeight,
                                    const std::string& shown)
{
    FT_Face face = nullptr;
    if (FT_New_Face(library(), file.path.c_str(), file.index, &face) != 0)
        return nullptr;
    auto inst = std::make_shared<FontInstance>();
    inst->shownFace = shown;
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const TT_HoriHeader* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    double upem = face->units_per_EM ? face->units_per_EM : 2048;
    double winAscent = os2 ? os2->usWinAscent : face->ascender;
    // FreeType's descender is negative below the baseline while usWinDescent is positive, hence
    // the sign change.
    double winDescent = os2 ? os2->usWinDescent : -face->descender;
    // Negative heights give the character (em) height, positive ones the cell height.
    double em = 0;
    if (deviceHeight < 0)
        em = -deviceHeight;
    else
        em = (deviceHeight == 0 ? 16 : deviceHeight) * upem / (winAscent + winDescent);
    if (em < 1)
        em = 1;
    double scale = em / upem;
    inst->em = em;
    inst->height = static_cast<int>(std::lround((winAscent + winDescent) * scale));
    inst->descent = static_cast<int>(std::lround(winDescent * scale));
    // Taken as a difference and not rounded by itself, so that ascent and descent always add up to
    // the height.
    inst->ascent = inst->height - inst->descent;
    inst->internalLeading = inst->height - static_cast<int>(std::lround(em));
    if (hhea) {
        // The line gap counts only for what the Windows ascent and descent do not already cover
        // beyond the hhea ones; a negative remainder becomes 0.
        double gap = hhea->Line_Gap - ((winAscent + winDescent) - (hhea->Ascender - hhea->Descender));
        inst->externalLeading = std::max(0, static_cast<int>(std::lround(gap * scale)));
    }
    inst->aveCharWidth =
        static_cast<int>(std::lround((os2 ? os2->xAvgCharWidth : face->max_advance_width / 2) * scale));
    // Weight and slant are reported as the program asked for them, even if the matched file
    // differs.
    inst->weight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : lf.lfWeight;
    inst->italic = lf.lfItalic != 0;
    inst->underline = lf.lfUnderline != 0;
    inst->strikeOut = lf.lfStrikeOut != 0;
    inst->fixedPitch = FT_IS_FIXED_WIDTH(face);
    // The font gives this as negative below the baseline; it is turned into pixels downward and
    // kept at least 1, clear of the baseline itself.
    inst->underlinePosition = std::max(1, static_cast<int>(std::lround(-face->underline_position * scale)));
    inst->lineThickness = std::max(1, static_cast<int>(std::lround(face->underline_thickness * scale)));
    inst->strikePosition =
        os2 ? static_cast<int>(std::lround(os2->yStrikeoutPosition * scale)) : inst->ascent / 3;
    std::string fam = face->family_name ? face->family_name : "";
    inst->family = fam.find("Serif") != std::string::npos ? FF_ROMAN
                   : inst->fixedPitch                     ? FF_MODERN
                                                          : FF_SWISS;

    // Sizes are in 1/64 point, and at 72 dpi a point is a pixel: an em of 17.9 goes in as 1146.
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72);
    int maxAdvance = 0;
    for (int b = 0; b < 256; ++b) {
        // A character the font lacks gives glyph 0, the font's missing-glyph shape, which is
        // measured and drawn like any other.
        FT_UInt glyph = FT_Get_Char_Index(face, codePoint(static_cast<unsigned char>(b)));
        int advance = 0;
        if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0)
            advance = static_cast<int>(std::lround(face->glyph->linearHoriAdvance / 65536.0));
        inst->glyphs[b] = glyph;
        inst->advances[b] = advance;
        maxAdvance = std::max(maxAdvance, advance);
    }
    inst->maxCharWidth = maxAdvance;

    // Cairo takes the face over; it is released with Cairo's face.
    cairo_font_face_t* cface = cairo_ft_font_face_create_for_ft_face(face, 0);
    // Cairo does not own a face handed to it, so releaseFace is tied to Cairo's face as user data.
    // If that fails, nothing else would free the FreeType face; it is closed here, after the Cairo
    // face that refers to it.
    if (cairo_font_face_set_user_data(cface, &kFaceKey, face, releaseFace) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(cface);
        FT_Done_Face(face);
        return nullptr;
    }
    inst->face = cface;
    return inst;
}

} // namespace

// Drops this instance's reference only; releaseFace runs once Cairo's last reference to the face
// is gone.
FontInstance::~FontInstance()
{
    if (face)
        cairo_font_face_destroy(face);
}

// Adds whole-pixel advances with no kerning, so the width of a string equals the sum of its parts.
// A count of 0 gives 0.
int FontInstance::width(const unsigned char* text, int count) const
{
    int w = 0;
    for (int i = 0; i < count; ++i)
        w += advances[text[i]];
    return w;
}

std::shared_ptr<FontInstance> instanceFor(const LOGFONTA& lf, int deviceHeight)
{
    // The name may fill the whole array without a terminator, so its length is bounded.
    std::string asked(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    // Files come in two weights only: 600 and up takes the bold one, 500 the regular.
    bool bold = lf.lfWeight >= FW_SEMIBOLD;
    bool italic = lf.lfItalic != 0;
    std::string family, shown;
    for (const Alias& a : kAliases)
        if (sameName(asked, a.name)) {
            family = a.family;
            shown = a.shown;
        }
    if (family.empty() && !asked.empty()) {
        // A face of the machine's own, when fontconfig really has it.
        std::string matched;
        FaceFile f = matchFile(asked, bold, italic, &matched);
        // Fontconfig offers some font for almost any name, so the match counts only when its
        // family is the one asked for; otherwise substitute decides below.
        if (f.found && sameName(matched, asked)) {
            family = asked;
            shown = asked;
        }
    }
    if (family.empty()) {
        const Alias& s = substitute(lf.lfPitchAndFamily);
        family = s.family;
        shown = s.shown;
    }

    static std::mutex mutex;
    static std::map<std::tuple<std::string, std::string, bool, bool, int, int, bool, bool, int>,
                    std::shared_ptr<FontInstance>>
        cache;
    // The key holds everything build reads from the font, including the exact weight, which the
    // instance reports though it only chooses between two files. Pitch and family are left out
    // because they act only through the family and shown names.
    auto key = std::make_tuple(family, shown, bold, italic, deviceHeight, int(lf.lfWeight),
                               lf.lfUnderline != 0, lf.lfStrikeOut != 0, int(lf.lfItalic));
    std::lock_guard lock(mutex);
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    // This takes matchFile's lock while holding the one above; matchFile never calls back here, so
    // the two are always taken in the same order.
    FaceFile file = matchFile(family, bold, italic, nullptr);
    if (!file.found)
        return nullptr;
    std::shared_ptr<FontInstance> inst = build(file, lf, deviceHeight, shown);
    // Only successes are kept, so a face that failed to open is tried again on the next call.
    if (inst)
        cache.emplace(key, inst);
    return inst;
}

// The result is borrowed from the selected font and may be null, either because no font is
// selected or because none could be built.
FontInstance* currentFont(DC& dc)
{
    Font* f = dc.s.font.obj.get();
    if (!f)
        return nullptr;
    int height = f->log.lfHeight;
    if (!dc.identityMapping() && height != 0) {
        // The size is converted without its sign, which is put back afterwards because it tells em
        // height from cell height. Height 0 skips this and keeps its default meaning.
        int device = dc.heightToDevice(std::abs(height));
        height = height < 0 ? -device : device;
    }
    // The font remembers the device height it was built for, so a change of mapping fetches
    // another instance. A null instance is asked for again each time.
    if (!f->instance || f->instanceHeight != height) {
        f->instance = instanceFor(f->log, height);
        f->instanceHeight = height;
    }
    return f->instance.get();
}

} // namespace vq::gdi
