// The program's own string lists, read back from its compiled resources: the texts the
// reader shows, entry by entry, blanks and punctuation as they stand. The expected texts
// are written in UTF-8 here and compared in the Windows-1252 the lists hold.
#include "fw_support.h"

#include <string>
#include <utility>
#include <vector>

#include "framework/files/fresourc.h"
#include "platform/kernel/codepage.h"

using namespace fwtest;

namespace {

// Gives the Windows-1252 bytes of an expected text: é, two bytes in UTF-8, becomes the single byte
// E9. A text that cannot be converted exactly is reported with its wording. The check is an EXPECT
// because the ASSERT macros return without a value and so cannot be used in a function that
// returns a string; the caller's comparison therefore still runs after a failure.
std::string ansi(const std::string& utf8)
{
    std::string out;
    EXPECT_TRUE(VqUtf8ToCp1252Exact(utf8, &out)) << utf8;
    return out;
}

// Adds nothing to the framework fixture except a suite name of its own for the string list tests.
class ProgramStringsTest : public FrameworkTest
{
};

TEST_F(ProgramStringsTest, EntriesHoldTheTextsTheReaderShows)
{
    // Only the entries named here are checked. An index that is skipped, such as 12 and 13 of list
    // 128, says nothing about what the list holds there, so a new entry can be added to the table
    // without describing its neighbours.
    struct Case
    {
        // The resource number handed to AStringList.
        int16_t list;
        // Indexes count from 0, as getString() does. Code that asks for an entry counted from 1
        // therefore finds its text one index lower here: its entry 5 of list 6002 is index 4.
        std::vector<std::pair<int16_t, const char*>> entries;
    } cases[] = {
        // The framework's messages.
        {128,
         {{3, "Cette application requiert au moins %ldx%ld pixels. Veuillez ajuster les paramètres "
              "d'affichage de votre écran."},
          {4, "Cette application requiert QuickTime"},
          {5, "Cette application requiert au moins QuickTime 1.5"},
          {6, "Cette application requiert au moins QuickTime 3.0"},
          {7, "Driver d'impression introuvable !"},
          {8, "Librairie introuvable"},
          {9, "L'initialisation de QuickTime a échoué"},
          {10, "Impossible de lancer les services DDE"},
          {11, "Problème lors de l'impression"},
          {14, "L'orientation désirée n'a pas été obtenue. L'impression va se poursuivre avec le mode par "
               "défaut"}}},
        // The framework's document texts.
        {129,
         {{0, "Sans Titre"},
          {2, "Page %d"},
          {3, "Tous les fichiers"},
          {4, "%s n'est pas du type attendu"},
          {5, "%s est déjà ouvert"},
          {6, "%s est déjà ouvert.\nSouhaitez-vous en ouvrir une copie en lecture seule ?"},
          {7, "Enregistrer sous"},
          {8, "Enregistrer"},
          {9, "Revenir à la version précédente de %s ?"},
          {10, "%s [Lecture seule]"},
          {11, "Enregistrer %s  avant de fermer ?"}}},
        // The quit question.
        {1400, {{4, "Voulez-vous vraiment quitter ?"}}},
        // The folders' questions, which the reader asks for by entry from 1 (1, 2 and 5).
        {6002,
         {{0, "Voulez-vous vraiment supprimer le dossier "},
          {1, "Voulez-vous vraiment supprimer le document ?"},
          {4, "L'élément sélectionné figure déjà dans ce dossier"}}},
        // The disc prompt's first words, entry 1 counted from 1.
        {6011, {{0, "Veuillez insérer le "}}},
        // The buttons' tooltips.
        {6007,
         {{0, " étirer la fenêtre"},
          {1, " historique des recherches"},
          {2, " lancer la recherche"},
          {3, " masquer les résultats"},
          {4, " afficher les résultats"},
          {5, " masquer les extensions"},
          {7, " afficher les extensions"},
          {13, " retourner à la page d'accueil"},
          {14, " sélectionner un mode de recherche"},
          {15, " sélectionner un parcours à découvrir"},
          {16, " page précédente"},
          {17, " consulter l'historique"},
          {18, " page suivante"},
          {19, " utiliser les outils"},
          {20, " utiliser les options Internet"},
          {24, " occurrence précédente"},
          {25, " occurrence suivante"},
          {26, " activer / désactiver la surbrillance"},
          {27, " imprimer"},
          {29, " ajouter une note"},
          {31, " recharger la page Internet"},
          {32, " arrêter"},
          {33, " réduire la taille de la police"},
          {34, " agrandir la taille de la police"},
          {36, " ajouter à un dossier"},
          {38, " rétrécir l'image"},
          {39, " agrandir l'image"},
          {42, " activer la recherche des flexions"},
          {44, " consulter l'aide"},
          {45, " définir les préférences générales"},
          {47, " événement précédent"},
          {48, " événement suivant"},
          {50, " avancer dans les périodes"},
          {51, " reculer dans les périodes"},
          {52, " rechercher une année"},
          {53, " rechercher par thèmes"},
          {54, " rechercher par mot clés"},
          {55, " sélectionner cette période"},
          {56, " afficher le guide"},
          {57, " voir le contexte historique"},
          {58, " masquer le contexte historique"},
          {60, " en savoir plus ..."},
          {61, " page Internet précédente"},
          {62, " page Internet suivante"},
          {63, " historique"},
          {64, "Afficher / Masquer le contexte historique"},
          {65, "Rechercher dans le texte"}}},
    };
    for (const Case& c : cases) {
        AStringList list(c.list);
        for (const auto& [index, text] : c.entries) {
            // Names the list and the entry in any failure below, for example 6007/14, since the
            // same two checks serve the whole table.
            SCOPED_TRACE(std::to_string(c.list) + "/" + std::to_string(index));
            // An index must be below the count, so index 65 of list 6007 needs at least 66
            // entries. The ASSERT leaves the whole test at the first list that is too short, which
            // keeps getString() within its range but also means that the lists after it are not
            // checked in that run.
            ASSERT_GT(list.getCount(), index);
            // The std::string makes this a comparison of contents rather than of addresses. A
            // wrong text is reported and the loop goes on to the next entry.
            EXPECT_EQ(std::string(list.getString(index).text()), ansi(text));
        }
    }
}

// Lists read whole (pop-up choices, a row of buttons by position): every entry, in order,
// and no more.
TEST_F(ProgramStringsTest, WholeListsHoldTheirEntriesInOrder)
{
    // Unlike the sparse table of the previous test, a row here has no indexes: the place of a text
    // in the row is its index in the list. Equal texts must both stay, as with the two "
    // supprimer" at indexes 2 and 3 of list 6005; dropping one would shift the entry after it.
    struct Case
    {
        int16_t list;
        std::vector<std::string> texts;
    } cases[] = {
        {900,
         {"OK", "Annuler", "Oui", "Non", "Enregistrer", "Ne pas enregistrer", "Version précédente",
          "Enregistrer la valeur"}},
        {1208,
         {" tous les articles", " documents textes", " tous les médias", " figures et tableaux", " cartes",
          " vidéos", " extraits musicaux"}},
        // Relevance and theme before alphabetical order: the sort modes map onto them.
        {1209, {" pertinence", " thème", " ordre alphabétique"}},
        {1210, {" liste", " résumé", " vignette"}},
        {6005,
         {" ajouter un nouveau dossier", " copier un dossier", " supprimer", " supprimer",
          " renomer un dossier"}},
        {6006,
         {" verrouiller / déverrouiller", " réduire", " agrandir", " retour rapide", " avance rapide",
          " stop", " lecture", " imprimer", " image précédente", " image suivante", " pause"}},
        {6008, {"20", "50", "100", "500"}},
        {6009, {"1", "3", "5", "10", "20"}},
        {6010, {"20", "50", "100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        AStringList list(c.list);
        std::vector<std::string> texts, expected;
        // The list's own count drives the loop, not the number of expected texts, so a surplus
        // entry is collected too and shows up as a difference.
        for (int32_t i = 0; i < list.getCount(); ++i)
            texts.push_back(list.getString(i).text());
        // The expected texts go through the same conversion as in the previous test, because the
        // lists hold Windows-1252.
        for (const std::string& t : c.texts)
            expected.push_back(ansi(t));
        // Comparing whole vectors checks the length, the order and each text at once. As an EXPECT
        // it lets the remaining lists be checked after a mismatch.
        EXPECT_EQ(texts, expected);
    }
}

} // namespace
