// The sample's dictionary: the folder "dico" of the installation holds the dictionary of
// definitions and its lexicon, which the dictionary library reads; the library itself is
// put beside them by the build. The dictionary window lists the headwords from a keyed base.
#include "tools/samplebase/samplebase.h"

#include "tools/vqindex/filterwriter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace samplebase {

std::string writeDictionary(const std::string& sourceDir, const std::string& outDir)
{
    std::ifstream in(sourceDir + "/dictionnaire.txt", std::ios::binary);
    if (!in)
        return "cannot read " + sourceDir + "/dictionnaire.txt";
    std::ostringstream definitions;
    definitions << in.rdbuf();
    // The lexicon: the headwords, one a line.
    std::string lexicon;
    std::istringstream lines(definitions.str());
    for (std::string line; std::getline(lines, line);) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0)
            return "a line of the dictionary has no headword: " + line;
        lexicon += line.substr(0, tab) + "\r\n";
    }
    std::error_code ec;
    fs::create_directories(outDir + "/dico", ec);
    if (ec || !vqindex::writeFileAtomically(outDir + "/dico/dictionnaire.txt", definitions.str()) ||
        !vqindex::writeFileAtomically(outDir + "/dico/lexique.txt", lexicon))
        return "cannot write the dictionary into " + outDir + "/dico";
    return "";
}

std::string writeDictionaryWords(const std::string& sourceDir, const std::string& outDir,
                                 std::string* resources)
{
    std::ifstream in(sourceDir + "/dictionnaire.txt", std::ios::binary);
    if (!in)
        return "cannot read " + sourceDir + "/dictionnaire.txt";
    std::set<std::string> words;
    for (std::string line; std::getline(in, line);) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos && tab > 0)
            words.insert(line.substr(0, tab));
    }
    // Keyed as the alphabetical index is, in capitals without accents, and the typed text
    // folded alike: a word selected at the start of a sentence, or typed with or without
    // its accents, finds its headword. Words folded alike ("cote", "côte") each keep their
    // row, in the order of their spelling.
    std::vector<std::pair<std::string, std::string>> byKey;
    for (const std::string& word : words)
        byKey.emplace_back(frenchFolded(word).substr(0, kDistinctKeyBytes), word);
    std::sort(byKey.begin(), byKey.end());
    std::vector<std::string> sortedKeys;
    std::vector<std::string> headings;
    for (const auto& [key, word] : byKey) {
        sortedKeys.push_back(key);
        headings.push_back(word + "#" + word);
    }
    const std::vector<std::pair<std::string, int32_t>> keys = distinctKeys(sortedKeys);
    return writeCapitalsKeyedBase(outDir, "DICO", keys, headings, resources, "TRI");
}

} // namespace samplebase
