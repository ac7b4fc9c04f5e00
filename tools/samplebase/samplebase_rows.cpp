// The articles' texts in the text data set, which the article pane shows and the summary
// display of the result lists cuts its excerpts from. A link to an article is written
// there as the reader follows it: "G", a separator and the document's number; the cells
// of a table stand apart by "#", the separator of tables in article text. An article with
// sections gets its summary, the outline the summary pane shows, and the sections' places.
#include "tools/samplebase/samplebase.h"

#include <string>
#include <unordered_map>

namespace samplebase {

std::unordered_map<long, size_t> articleDocuments(const std::vector<Article>& articles)
{
    std::unordered_map<long, size_t> documents;
    for (size_t k = 0; k < articles.size(); ++k)
        documents.emplace(articles[k].number, k);
    return documents;
}

std::string articleText(const Article& article, const std::unordered_map<long, size_t>& documents)
{
    std::string text;
    const std::string& source = article.text;
    text.reserve(source.size());
    bool inTable = false;
    for (size_t i = 0; i < source.size(); ++i) {
        if (source.compare(i, 8, "/&TABLE:") == 0)
            inTable = true;
        else if (inTable && source.compare(i, 2, "&/") == 0)
            inTable = false;
        text += inTable && source[i] == '*' ? '#' : source[i];
        if (source[i] != '#' || i + 1 >= source.size() || source[i + 1] < '0' || source[i + 1] > '9')
            continue;
        size_t end = i + 1;
        while (end < source.size() && source[end] >= '0' && source[end] <= '9')
            ++end;
        // A number longer than any article's is text, not a link.
        if (end >= source.size() || source[end] != '}' || end - i - 1 > 9)
            continue;
        // The sources name an article by its number, the reader by its document, its
        // place in the list.
        const long number = std::stol(source.substr(i + 1, end - i - 1));
        const auto at = documents.find(number);
        if (at != documents.end()) {
            text += "G:" + std::to_string(at->second);
            i = end - 1;
        }
    }
    return text;
}

ArticleSummary articleSummary(const std::string& text)
{
    // The sections start at the headings, each "/D" up to its "/A"; the first entry is the
    // article's top, under its title ("/C").
    struct Entry
    {
        size_t at;
        std::string label;
    };
    std::vector<Entry> entries;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '/' || (text[i + 1] != 'D' && !(i == 0 && text[i + 1] == 'C')))
            continue;
        if (i > 0 && text[i - 1] == '\\')
            continue;
        const size_t end = text.find("/A", i + 2);
        if (end == std::string::npos)
            continue;
        entries.push_back({i, text.substr(i + 2, end - i - 2)});
    }
    ArticleSummary summary;
    if (entries.size() < 2)
        return summary;
    summary.positions = std::to_string(entries.size());
    for (const Entry& e : entries) {
        summary.positions += "," + std::to_string(e.at) + ":" + std::to_string(summary.outline.size());
        // One line end: the reader takes a carriage return and a line feed each as a line of
        // its own, and a pair would leave an empty row between two headings.
        summary.outline += "{r" + e.label + "#" + std::to_string(e.at) + "}\n";
    }
    return summary;
}

} // namespace samplebase
