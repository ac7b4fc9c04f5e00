// What the local service's units share: an answer, and the decoding of a request's texts.
#pragma once

#include <string>

namespace vqservice {

struct Answer
{
    int status;
    std::string type;
    std::string body;
    // When not 0, the length the header announces for a body that is sent cut short.
    size_t announced = 0;
};

// A text of a request's query or form, %XX and "+" decoded.
std::string decoded(const std::string& text);

// The online base's answers to the query of "/cgi/docs": "search&LIMIT&QUERY" lists the
// service's documents that hold every word of the query, "docu&NUMBER" gives one of them.
Answer onlineBaseAnswer(const std::string& query);

} // namespace vqservice
