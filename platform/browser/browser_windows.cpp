#include "platform/browser/browser_windows.h"

#include <cstdlib>
#include <new>

#include "platform/browser/browser_view.h"

namespace {

nsIWindowCreator* gCreator = nullptr;

// A server's question asked through the prompt service: both fields offered even when the
// load has no name to suggest, the realm and the saving of the password left out (nothing
// typed is kept).
class AuthPrompter : public nsIAuthPrompt
{
public:
    explicit AuthPrompter(nsIPromptService* service) : fService(service) { fService->AddRef(); }
    int32_t QueryInterface(const char* iid, void** result) override
    {
        return NS_AnswerInterface(this, iid, result, NS_IAUTHPROMPT_IID);
    }
    uint32_t AddRef() override { return ++fRefCount; }
    uint32_t Release() override { return VqReleaseCounted(this, fRefCount); }
    int32_t PromptUsernameAndPassword(const char16_t* title, const char16_t* text, const char16_t*, uint32_t,
                                      char16_t** user, char16_t** password, bool* result) override
    {
        if (!user || !password || !result)
            return NS_ERROR_NULL_POINTER;
        *result = false;
        char16_t* madeUser = offer(user);
        char16_t* madePassword = offer(password);
        int32_t rc = NS_ERROR_OUT_OF_MEMORY;
        if (*user && *password)
            rc = fService->PromptUsernameAndPassword(nullptr, title ? title : kVqCredentialsTitle, text, user,
                                                     password, nullptr, nullptr, result);
        if (NS_FAILED(rc) || !*result) {
            *result = false;
            withdraw(user, madeUser);
            withdraw(password, madePassword);
        }
        return rc;
    }

protected:
    ~AuthPrompter() override { fService->Release(); }

private:
    // An empty default in a slot the load left null, so that its field is shown: the
    // string made, or null when the slot had one.
    static char16_t* offer(char16_t** slot)
    {
        if (*slot)
            return nullptr;
        *slot = static_cast<char16_t*>(std::calloc(1, sizeof(char16_t)));
        return *slot;
    }
    // An unanswered question leaves the slot as the load gave it.
    static void withdraw(char16_t** slot, char16_t* made)
    {
        if (!made || *slot != made)
            return;
        std::free(made);
        *slot = nullptr;
    }
    uint32_t fRefCount = 0;
    nsIPromptService* fService;
};

} // namespace

uint32_t VqChromeFlagsOfFeatures(const VqWindowFeatures& f)
{
    if (f.toolbar && f.statusbar && f.menubar && f.locationbar && f.resizable)
        return kVqChromeDefault;
    return kVqChromeTitlebar | kVqChromeCloseBox | (f.resizable ? kVqChromeResize : 0u) |
           (f.toolbar ? kVqChromeToolbar : 0u) | (f.statusbar ? kVqChromeStatusbar : 0u);
}

void VqWindowWatcherSetWindowCreator(nsIWindowCreator* creator)
{
    if (creator)
        creator->AddRef();
    nsIWindowCreator* old = gCreator;
    gCreator = creator;
    if (old)
        old->Release();
}

nsIWindowCreator* VqWindowWatcherWindowCreator()
{
    return gCreator;
}

const char16_t kVqCredentialsTitle[] = u"Authentification requise";

std::u16string VqCredentialsQuestion(const std::string& realm, const std::string& server)
{
    return VqBrowserUtf8ToUtf16("Entrez le nom et le mot de passe de \u00ab\u00a0" + realm +
                                "\u00a0\u00bb sur " + server + ".");
}

int32_t nsIWindowWatcher::GetNewAuthPrompter(void*, nsIAuthPrompt** result)
{
    if (!result)
        return NS_ERROR_NULL_POINTER;
    *result = nullptr;
    nsISupports* found = nullptr;
    if (NS_FAILED(VqGetServiceByContractID(NS_PROMPTSERVICE_CONTRACTID, NS_IPROMPTSERVICE_IID,
                                           reinterpret_cast<void**>(&found))) ||
        !found)
        return NS_NOINTERFACE;
    auto* prompter = new (std::nothrow) AuthPrompter(static_cast<nsIPromptService*>(found));
    found->Release();
    if (!prompter)
        return NS_ERROR_OUT_OF_MEMORY;
    prompter->AddRef();
    *result = prompter;
    return NS_OK;
}
