// Export helpers of the print tests: a source that hands a given context over a model,
// the export of a model range into a string through it, and a sink's text.
#pragma once

#include <string>

#include "document/export/gexport.h"
#include "document/model/gmodel.h"

namespace exporttest {

class ContextSource : public AExportSource
{
public:
    ContextSource(ADocModel* model, const AExportContext& context) : fContext(context)
    {
        fContext.setModel(model);
    }
    void makeContext(AExportContext& out) override { out = fContext; }

    AExportContext fContext;
};

// The model's export of a range in a format, with that context (null: the model's own).
inline std::string exported(ADocModel* model, uint32_t format, const AExportContext* context = nullptr,
                            ARange range = ARange{0, 0})
{
    AString out;
    if (!context) {
        model->exportRange(range, out, format);
    } else {
        auto* source = new ContextSource(model, *context);
        ARefCounted::addRef(source);
        model->exportRange(range, out, format, source);
        ARefCounted::release(source);
    }
    return std::string(out.text(), out.length());
}

// What the function writes into a string sink, the sink held while it runs.
template <class Write> std::string sinkText(Write&& write)
{
    auto* sink = new AStringSink();
    ARefCounted::addRef(sink);
    write(sink);
    const std::string text(sink->fText.text(), sink->fText.length());
    ARefCounted::release(sink);
    return text;
}

} // namespace exporttest
