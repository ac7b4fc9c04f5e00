// The two texts made from a remark: the form body sent to the online service, and the
// summary printed in the display markup.
#include "online/VousANous.h"

#include "app/application/object/app.h"
#include "app/data/records/texttools.h"

namespace {

// The form's escaping: letters, digits and "*-.@_" pass, every other byte is "%XX".
constexpr uint8_t kFormValueClass = 1;
// The summary escapes what the display markup would read as a code.
const char kMarkupChars[] = "/#&<>*[]|";
const char kLineEnd[] = "\n";

// The word that tells the service which kind of remark follows. Any other kind gives an empty
// string, not null, so the caller can append the result without a test.
const char* actionWord(int16_t kind)
{
    switch (kind) {
    case kVanEcart:
        return "alert";
    case kVanAnnuaire:
        return "newurl";
    case kVanAnomalie:
        return "anom";
    case kVanSuggerer:
        return "suggest";
    default:
        return "";
    }
}

const char* heading(int16_t kind)
{
    switch (kind) {
    case kVanEcart:
        // The literal is split after \xE9 because the "c" that follows is a hexadecimal digit and
        // would join the escape.
        return "Demande de mise \xE0 l'\xE9"
               "cart d'un site";
    case kVanAnnuaire:
        return "Proposition de nouveau site dans l'annuaire";
    case kVanAnomalie:
        return "Signalement d'une anomalie dans un document";
    case kVanSuggerer:
        return "Suggestion d'un nouveau sujet d'article";
    default:
        return "";
    }
}

AString escaped(const AString& value)
{
    return ATextTools().escapeToString(value.text(), kFormValueClass);
}

void fieldBlock(AString& out, const char* label, const AString& value)
{
    // The value stays on its label's line and a blank line follows; textBlock instead starts the
    // text on the line below the label, as suits longer text.
    out += "/B";
    out += label;
    out += "/A";
    out += value;
    out += kLineEnd;
    out += kLineEnd;
}

void textBlock(AString& out, const char* label, const AString& comment)
{
    out += "/B";
    out += label;
    out += kLineEnd;
    out += "/A";
    out += comment;
    out += kLineEnd;
}

} // namespace

AString VousANousDlg::buildRemarkRequest()
{
    // The boxes must be collected before any getter is called, or the request would carry what the
    // window held before the reader typed.
    collectPageFields();
    AString request("action=");
    request += actionWord(fKind);
    // The fields depend on the kind. A directory proposal at the expert level gives
    // "action=newurl&title=...&url=...&text=...&qual=3", an anomaly
    // "action=anom&title=...&nref=...&text=...", and a suggestion only "action=suggest&text=...".
    if (fKind != kVanSuggerer) {
        request += "&title=";
        if (fKind == kVanAnomalie) {
            request += escaped(docTitle());
            // Escaped like the other values: an "&" in the label would split the form.
            request += "&nref=";
            request += escaped(getDocLabel());
        } else {
            request += escaped(getSiteTitle());
        }
    }
    if (fKind == kVanEcart || fKind == kVanAnnuaire) {
        request += "&url=";
        request += escaped(getSiteUrl());
    }
    request += "&text=";
    request += escaped(getComment());
    if (fKind == kVanAnnuaire) {
        request += "&qual=";
        request += escaped(getQualificationText(1));
    }
    return request;
}

AString VousANousDlg::buildSummary()
{
    collectPageFields();
    AString out;
    out += kLineEnd;
    out += kLineEnd;
    out += "/|/C";
    out += heading(fKind);
    out += kLineEnd;
    out += kLineEnd;
    switch (fKind) {
    case kVanEcart:
    case kVanAnnuaire:
        fieldBlock(out, "Titre du site : ", getSiteTitle());
        // An address is full of slashes, each of which the markup would take as the start of a
        // code, so it is escaped before it goes in.
        fieldBlock(out,
                   "Adresse du site Internet : ", TheApp::escapeChars(getSiteUrl().text(), kMarkupChars));
        // The printed summary names the level, where the request sends its number.
        if (fKind == kVanAnnuaire)
            fieldBlock(out, "Qualification de ce site : ", getQualificationText(0));
        textBlock(out, "Commentaires : ", getComment());
        break;
    case kVanAnomalie: {
        AString document = TheApp::escapeChars(getSiteTitle().text(), kMarkupChars);
        document += docTitle();
        fieldBlock(out, "Document concern\xE9 : ", document);
        textBlock(out, "Description de l'anomalie : ", getComment());
        break;
    }
    case kVanSuggerer:
        textBlock(out, "Suggestion : ", getComment());
        break;
    // The welcome page has no section of its own, so only the blank lines, the opening codes and
    // an empty heading come out.
    default:
        break;
    }
    return out;
}
