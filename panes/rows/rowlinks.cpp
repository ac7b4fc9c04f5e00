#include "panes/rows/rowlinks.h"

#include <cctype>

int32_t leadingNumber(const char* text)
{
    int32_t number = 0;
    for (; text && std::isdigit(static_cast<unsigned char>(*text)) && number <= (INT32_MAX - 9) / 10; ++text)
        number = number * 10 + (*text - '0');
    return number;
}
