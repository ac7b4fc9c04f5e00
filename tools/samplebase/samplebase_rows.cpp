// The articles' texts in the text data set, which the article pane shows and the summary
// display of the result lists cuts its excerpts from. A link to an article is written
// there as the reader follows it: "G", a separator and the document's number; the cells
// of a table stand apart by "#", the separator of tables in article text.
#include "tools/samplebase/samplebase.h"

#include <string>

namespace samplebase {

std::vector<std::string> articleTexts(const std::vector<Article>& articles)
{
    std::vector<std::string> texts;
    for (const Article& article : articles) {
        std::string text;
        const std::string& source = article.text;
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
            if (end >= source.size() || source[end] != '}')
                continue;
            // The sources name an article by its number, the reader by its document, its
            // place in the list.
            const long number = std::stol(source.substr(i + 1, end - i - 1));
            for (size_t k = 0; k < articles.size(); ++k)
                if (articles[k].number == number) {
                    text += "G:" + std::to_string(k);
                    i = end - 1;
                    break;
                }
        }
        texts.push_back(text);
    }
    return texts;
}

} // namespace samplebase
