// Layout templates: the bytes are a template resource, built as the program builds its
// own, under the application or under a display component. The program's templates are
// its own resources, so their assertions stand; what the sanitizers see is a finding.
// Built twice, a template makes the same tree of components.
#include "fuzz_support.h"

#include "framework/application/fappli.h"
#include "framework/components/fcompo.h"
#include "framework/components/fresize.h"
#include "framework/drawing/fdisplay.h"

#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

std::set<void*> childrenOf(AComponent* c)
{
    std::set<void*> out;
    AListIterator it(c->children());
    for (void* p = it.first(); it.isValid(); p = it.next())
        out.insert(p);
    return out;
}

// The classes of a component's tree, depth first.
void describe(AComponent* c, std::string& out, int depth)
{
    out += typeid(*c).name();
    out += '(';
    if (depth < 16) {
        AListIterator it(c->children());
        for (void* p = it.first(); it.isValid(); p = it.next())
            describe(static_cast<AComponent*>(p), out, depth + 1);
    }
    out += ')';
}

} // namespace

// Text in controls reaches fontconfig, whose caches live in memory the leak checker does
// not scan; its own allocations are not the program's leaks.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

VQ_FUZZ_HARNESS(template)
{
    vqfuzz::setUp(vqfuzz::Policy::kOwnResource);
    if (size > 0x7FFF)
        return 0;
    vqfuzz::Bytes in(data, size);
    uint8_t mode = in.u8();
    int16_t include = static_cast<int16_t>(mode & 1);
    std::string built[2];
    for (std::string& shape : built) {
        // Under the application, or under a display component of its own each time.
        std::set<void*> before = childrenOf(gApp);
        AComponent* parent = gApp;
        if (mode & 2)
            vqfuzz::guarded([&] { parent = initObject(new ADisplayComponent(gApp, 1, gZeroFrame)); });
        vqfuzz::guarded([&] {
            ATemplateStream stream(in.rest(), static_cast<int32_t>(in.restSize()));
            loadComponentFrom(parent, stream, include);
        });
        // Whatever the template built goes, so that every run starts from the same tree.
        std::vector<AComponent*> made;
        AListIterator it(gApp->children());
        for (void* p = it.first(); it.isValid(); p = it.next())
            if (!before.count(p))
                made.push_back(static_cast<AComponent*>(p));
        for (AComponent* c : made) {
            describe(c, shape, 0);
            vqfuzz::guarded([&] { deleteObject(c); });
        }
    }
    if (built[0] != built[1])
        __builtin_trap(); // built again, another tree
    return 0;
}
