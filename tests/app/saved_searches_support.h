// An application whose registry of search states is a saved-searches store the test makes,
// with a scratch temporary folder: what the reader has once its history files are made.
#pragma once

#include "app/data/readerfiles/appdataVQ_saved.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/frame/appservices.h"
#include "support/tempdir.h"

namespace apptest {

class StoreApp : public AAppServices
{
public:
    AVQLoSearchState* findSearch(int32_t key) override { return store ? store->findSearch(key) : nullptr; }
    void registerSearch(AVQLoSearchState* s) override
    {
        if (store)
            store->registerSearch(s->fKey, s);
    }
    void unregisterSearch(AVQLoSearchState* s) override
    {
        if (store)
            store->unregisterSearch(s->fKey);
    }
    APath getTempFolder() override { return APath(vqtest::windowsPath(temp.path()).c_str()); }

    // A new store over the folder's file; the application forgets the old one before it
    // goes, as the reader does.
    void makeStore(const APath& folder, const char* name)
    {
        dropStore();
        store = new AVQSavedSearchesFile(folder, name, 0);
    }
    void dropStore()
    {
        AVQSavedSearchesFile* doomed = store;
        store = nullptr;
        delete doomed;
    }

    AVQSavedSearchesFile* store = nullptr;
    vqtest::TempDir temp;
};

} // namespace apptest
