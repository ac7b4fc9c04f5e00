// The service's online base: a few documents that the reader's search finds beside its own
// and fetches one by one. A search reply gives the count, the highest number, the words to
// highlight and one heading line per document ("title<TAB>summary<TAB>number", ascending
// numbers); a document reply carries, in the reader's own markup, each of its data bases'
// bytes after a "<field>BASE#LENGTH" line: the text (base 0), then the heading (base 1), in
// the search's form.
#include "vqservice.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace vqservice {

namespace {

struct Document
{
    int number;
    const char* title;
    const char* summary;
    const char* text;
};

const Document kDocuments[] = {
    {3, "Le canal de Panama", "De l'Atlantique au Pacifique depuis 1914.",
     "/CLe canal de Panama/A\nOuvert en 1914, le canal de Panama relie l'oc\xE9"
     "an Atlantique \xE0 l'oc\xE9"
     "an Pacifique \xE0 travers l'isthme de Panama.\n"},
    {7, "Le canal de Corinthe", "L'isthme grec perc\xE9 de 1881 \xE0 1893.",
     "/CLe canal de Corinthe/A\nPerc\xE9 de 1881 \xE0 1893, le canal de Corinthe coupe l'isthme "
     "qui relie le P\xE9lopon\xE8se au reste de la Gr\xE8"
     "ce.\n"},
    {12, "Le canal du Midi",
     "De Toulouse \xE0 la M\xE9"
     "diterran\xE9"
     "e, achev\xE9 en 1681.",
     "/CLe canal du Midi/A\nAchev\xE9 en 1681, le canal du Midi relie Toulouse \xE0 la mer "
     "M\xE9"
     "diterran\xE9"
     "e.\n"},
};

// Upper case without accents, as the reader's key filter compares words.
std::string folded(const std::string& text)
{
    static const std::string accented = "\xE0\xE2\xE4\xE7\xE8\xE9\xEA\xEB\xEE\xEF\xF4\xF6\xF9\xFB\xFC";
    static const std::string plain = "AAACEEEEIIOOUUU";
    std::string out;
    for (char c : text) {
        const size_t at = accented.find(c);
        out += at != std::string::npos ? plain[at]
                                       : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

// The words of a query text: the texts of its "[n,minkey=TEXT]" requests, split at spaces;
// the group marks "{" and "}" and the operators between requests are not words.
std::vector<std::string> queryWords(const std::string& query)
{
    std::vector<std::string> words;
    for (size_t open = query.find('['); open != std::string::npos; open = query.find('[', open + 1)) {
        const size_t equals = query.find('=', open);
        const size_t close = query.find(']', open);
        if (equals == std::string::npos || close == std::string::npos || equals > close)
            continue;
        std::string text = query.substr(equals + 1, close - equals - 1);
        for (size_t at = 0; at < text.size();) {
            const size_t space = std::min(text.find(' ', at), text.size());
            const std::string word = text.substr(at, space - at);
            if (!word.empty() && word != "{" && word != "}")
                words.push_back(word);
            at = space + 1;
        }
    }
    return words;
}

bool holdsEvery(const Document& d, const std::vector<std::string>& words)
{
    const std::string text = folded(std::string(d.title) + " " + d.text);
    for (const std::string& w : words)
        if (text.find(folded(w)) == std::string::npos)
            return false;
    return !words.empty();
}

Answer searchAnswer(const std::string& limitText, const std::string& query)
{
    const std::vector<std::string> words = queryWords(query);
    const long limit = std::strtol(limitText.c_str(), nullptr, 10);
    std::string lines;
    int count = 0, top = 0;
    for (const Document& d : kDocuments) {
        if (!holdsEvery(d, words))
            continue;
        ++count;
        top = d.number;
        if (count <= limit)
            lines += std::string(d.title) + "\t" + d.summary + "\t" + std::to_string(d.number) + "\n";
    }
    std::string body = "COUNT:" + std::to_string(count) + "\nMAXNODOC:" + std::to_string(top) + "\n";
    if (count > 0) {
        std::string high;
        for (const std::string& w : words)
            high += (high.empty() ? "" : ",") + w;
        body += "HIGH:" + high + "\n";
    }
    body += "DATA:\n" + lines;
    return {200, "application/x-jqsearch", body};
}

Answer documentAnswer(const std::string& numberText)
{
    char* end = nullptr;
    const long number = std::strtol(numberText.c_str(), &end, 10);
    for (const Document& d : kDocuments) {
        if (numberText.empty() || *end || d.number != number)
            continue;
        // The heading as the search gave it: a document fetched keeps its summary.
        const std::string text = d.text,
                          title = std::string(d.title) + "\t" + d.summary + "\t" + std::to_string(d.number);
        return {200, "application/x-jqdocument",
                "<field>0#" + std::to_string(text.size()) + "\n" + text + "<field>1#" +
                    std::to_string(title.size()) + "\n" + title};
    }
    return {404, "text/plain; charset=windows-1252", "Document inconnu.\n"};
}

} // namespace

Answer onlineBaseAnswer(const std::string& query)
{
    // The query's items are separated by "&"; the search text, escaped, is the third.
    std::vector<std::string> items;
    for (size_t at = 0; at <= query.size();) {
        const size_t amp = std::min(query.find('&', at), query.size());
        items.push_back(query.substr(at, amp - at));
        at = amp + 1;
    }
    if (items.size() >= 3 && items[0] == "search")
        return searchAnswer(items[1], decoded(items[2]));
    if (items.size() >= 2 && items[0] == "docu")
        return documentAnswer(items[1]);
    return {400, "text/plain; charset=windows-1252", "Demande inconnue.\n"};
}

} // namespace vqservice
