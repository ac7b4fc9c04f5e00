// The articles' texts in the text data set, which the summary display of the result lists
// cuts its excerpts from.
#include "tools/samplebase/samplebase.h"

namespace samplebase {

std::vector<std::string> articleTexts(const std::vector<Article>& articles)
{
    std::vector<std::string> texts;
    for (const Article& article : articles)
        texts.push_back(article.text);
    return texts;
}

} // namespace samplebase
