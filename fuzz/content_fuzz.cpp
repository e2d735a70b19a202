// The word content (master list, credits, a language's word table) and the
// text catalogue, loaded from a resources folder where one file is the input
// (first byte: which one) and the others are small and sound. Loading gives
// the tables or a message; the start-up check names what is missing.
#include "content/content.h"
#include "content/lang.h"
#include "fuzz_support.h"
#include "setup/rules.h"
#include "startup/resource_check.h"
#include "storage/property_bag.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)orv::fuzz::engine();
    static const orv::fuzz::Scratch scratch;
    if (size < 1) return 0;
    const char* const files[] = {"content/master.json", "content/credits.json",
                                 "content/names/en.json", "lang/en.json"};
    const std::string input = orv::fuzz::text(data + 1, size - 1);
    scratch.write("content/master.json", R"({"arcade": ["sun", "dog"]})");
    scratch.write("content/credits.json", R"({"sun": [{"name": "a", "site": "b"}]})");
    for (const char* code : {"en", "sv", "no", "da", "de", "fr", "nl"})
        scratch.write(std::string("content/names/") + code + ".json",
                      R"({"sun": {"word": "sun", "letters": "abcdefghijkl"}})");
    for (const char* code : {"en", "de", "fr", "nl", "no", "da", "sv"})
        scratch.write(std::string("lang/") + code + ".json", R"({"word_wrong": "Wrong!"})");
    scratch.write(files[data[0] % 4], input);
    orv::setDirectories({scratch.path(), {}, {}});
    orv::PropertyBag settings; // no file: nothing written
    orv::Lang lang;
    (void)orv::loadTextCatalogue(lang, settings);
    (void)lang.get("word_wrong");
    orv::WordContent content;
    (void)orv::loadContent(content);
    static const orv::Rules rules; // the shipped keyboard size
    (void)orv::resourceProblems(rules, content);
    return 0;
}
