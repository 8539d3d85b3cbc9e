#pragma once
// The words that name a stone. A gem name stands before the name of the treasure
// found ("the " + gem name + " " + "Sapphire" + "!"), so a gem name that names a
// stone itself makes the line name two ("the Ebb Sapphire Sapphire!"). The word-list
// maker and the data check share the rule.
#include <cstddef>
#include <string>
#include <vector>

namespace WordTools {

inline std::vector<std::string> NameWords(const std::string& name)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : name + " ") {
        if (c == ' ' || c == '-') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
    }
    return words;
}

// The count of words of a name that name a stone (a "...stone" counts too).
inline int StoneWords(const std::string& name)
{
    static const char* const STONES[] = {"emerald", "gem",    "crystal", "ruby",   "diamond", "sapphire", "pearl",
                                         "opal",    "garnet", "topaz",   "amethyst", "jade",  "quartz",   "jewel",
                                         "amber",   "onyx",   "agate",   "jasper", "beryl",   "gemstone", "jewels",
                                         "gems",    "pearls", "rubies",  "diamonds", "crystals"};
    int count = 0;
    for (const std::string& word : NameWords(name)) {
        bool stone = word.size() >= 5 && word.compare(word.size() - 5, 5, "stone") == 0;
        for (const char* s : STONES)
            stone = stone || word == s;
        count += stone ? 1 : 0;
    }
    return count;
}

} // namespace WordTools
