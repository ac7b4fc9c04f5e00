// The picture strip of an article as the timeline row reads it from the article's field: a
// text of number pairs. Whatever the text, each number read has its second one, and every
// pair reads back.
#include "fuzz_support.h"

#include "app/data/records/appclassVQ_frise.h"

#include <string>

VQ_FUZZ_HARNESS(strip)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 4096)
        return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0'));
    vqfuzz::guarded([&] {
        AFriseDataView strip(text.c_str());
        if (strip.count() != strip.secondCount() || strip.count() < 1)
            __builtin_trap();
        for (int32_t i = 0; i < strip.count(); ++i)
            vqfuzz::gSink += int64_t{strip.valueAt(i)} + strip.secondAt(i);
        vqfuzz::gSink += strip.currentSecond();
        ALongMap* copy = strip.copySecond();
        if (copy->count() != strip.secondCount())
            __builtin_trap();
        delete copy;
    });
    return 0;
}
