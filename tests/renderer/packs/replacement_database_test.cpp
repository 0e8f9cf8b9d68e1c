// "tessera.json": reading with its defaults and spellings, writing in the layout Python's
// json.dumps(…, sort_keys=True, indent=4, ensure_ascii=False) gives, and the rules of the pack
// format.
#include "tessera/packs/replacement_database.hpp"

#include "tessera/packs/file_system.hpp"

#include "pack_fixtures.hpp"

#include <cstdio>
#include <fstream>
#include <random>

using namespace tessera_test;
using namespace Tessera;
using nlohmann::json;

namespace {

// Malformed text throws json::parse_error and a value of the wrong type throws json::type_error,
// so a case that merely fails to parse does not satisfy a check for type_error.
ReplacementDatabase read(const std::string& text) { return json::parse(text).get<ReplacementDatabase>(); }

// The in-memory counterpart of the golden file: a value changed here has to change there too. It
// mixes non-ASCII paths, an empty path, an empty Rice hash and entries left at Auto.
// configurationVersion is not set and keeps its default.
ReplacementDatabase sampleDatabase() {
    ReplacementDatabase database;
    database.config.autoPath = ReplacementAutoPath::Rice;
    database.config.defaultOperation = ReplacementOperation::Stall;
    database.config.defaultShift = ReplacementShift::None;
    database.config.hashVersion = 4;
    database.textures = {
        {"pitch/grass.dds", {"00000000deadbeef", "GRASS#1234ABCD#0#2_all"}, ReplacementOperation::Preload,
         ReplacementShift::Half},
        {"ui/tröja.png", {"0123456789abcdef", ""}, ReplacementOperation::Auto, ReplacementShift::Auto},
        {"", {"fedcba9876543210", "BALL#1#1_rgb"}, ReplacementOperation::Stream, ReplacementShift::Auto},
    };
    database.operationFilters = {{"ui/*", ReplacementOperation::Preload}, {"*.dds", ReplacementOperation::Auto}};
    database.shiftFilters = {{"pitch/?*", ReplacementShift::None}};
    database.extraFiles = {"readme.txt", "credits/ñ.txt"};
    // The lists were assigned directly and not through addReplacement, so the index has to be
    // built here; expectSameLists compares it with the one that reading builds.
    database.buildHashMap();
    return database;
}

// Sends the text through Python's parser and writer, so the result depends on the values and not
// on the layout they came in. Text already in the wanted layout comes back byte for byte; another
// key order, indent or escape shows as a difference. The added newline means the writer has to end
// its output with exactly one.
std::string pythonLayout(const std::string& text) {
    ScratchFolder scratch;
    writeFile(scratch.path() / "in.json", textBytes(text));
    // The script stands in single quotes for the shell, so it uses double quotes throughout; a
    // single quote inside it or in the scratch path would end the argument early.
    const std::string command =
        "python3 -c 'import json,sys; d=json.load(open(sys.argv[1], encoding=\"utf-8\")); "
        "open(sys.argv[2], \"w\", encoding=\"utf-8\").write(json.dumps(d, sort_keys=True, indent=4, "
        "ensure_ascii=False) + \"\\n\")' '" +
        (scratch.path() / "in.json").string() + "' '" + (scratch.path() / "out.json").string() + "'";
    // An ASSERT returns without a value, which a function that returns a string does not allow, so
    // a failed command is recorded and the function goes on.
    EXPECT_EQ(std::system(command.c_str()), 0);
    const std::vector<uint8_t> out = readFile(scratch.path() / "out.json");
    return {out.begin(), out.end()};
}

// Compares the lists and the index but not the configuration. A failed ASSERT on a size leaves
// this function before an index can run past the shorter list; the calling test still goes on with
// its next check.
void expectSameLists(const ReplacementDatabase& a, const ReplacementDatabase& b) {
    ASSERT_EQ(a.textures.size(), b.textures.size());
    for (size_t i = 0; i < a.textures.size(); ++i) {
        EXPECT_EQ(a.textures[i].path, b.textures[i].path);
        EXPECT_EQ(a.textures[i].hashes.tessera, b.textures[i].hashes.tessera);
        EXPECT_EQ(a.textures[i].hashes.rice, b.textures[i].hashes.rice);
        EXPECT_EQ(a.textures[i].operation, b.textures[i].operation);
        EXPECT_EQ(a.textures[i].shift, b.textures[i].shift);
    }
    ASSERT_EQ(a.operationFilters.size(), b.operationFilters.size());
    for (size_t i = 0; i < a.operationFilters.size(); ++i) {
        EXPECT_EQ(a.operationFilters[i].wildcard, b.operationFilters[i].wildcard);
        EXPECT_EQ(a.operationFilters[i].operation, b.operationFilters[i].operation);
    }
    ASSERT_EQ(a.shiftFilters.size(), b.shiftFilters.size());
    for (size_t i = 0; i < a.shiftFilters.size(); ++i) {
        EXPECT_EQ(a.shiftFilters[i].wildcard, b.shiftFilters[i].wildcard);
        EXPECT_EQ(a.shiftFilters[i].shift, b.shiftFilters[i].shift);
    }
    EXPECT_EQ(a.extraFiles, b.extraFiles);
    EXPECT_EQ(a.hashIndex, b.hashIndex);
}

// Plain backtracking: "*" takes any run, "?" any byte.
bool referenceMatch(const char* text, const char* wildcard) {
    if (*wildcard == '\0') return *text == '\0';
    // A star either ends here or swallows one more byte and stays in place. For "ab" against "*b"
    // it first tries 'b' against 'a', fails, takes the 'a' and then matches. Several stars
    // multiply the attempts, so this suits short strings like those of the random test.
    if (*wildcard == '*') return referenceMatch(text, wildcard + 1) || (*text != '\0' && referenceMatch(text + 1, wildcard));
    // The end of the text is checked first, so "?" needs a byte to stand for and the recursion
    // does not step past the terminator.
    return *text != '\0' && (*wildcard == '?' || *wildcard == *text) && referenceMatch(text + 1, wildcard + 1);
}

} // namespace

TEST(ReplacementDatabase, WritesTheGoldenFileInPythonsLayout) {
    const std::string written = writeReplacementDatabase(sampleDatabase());
    const std::vector<uint8_t> golden = readFile(VELMORA_TEST_DATA_DIR "/packs/golden/tessera.json");
    // The golden file pins the exact bytes, and the run through Python checks the layout
    // independently of it: a golden file regenerated from a changed writer would still have to
    // pass the second check.
    EXPECT_EQ(written, std::string(golden.begin(), golden.end()));
    EXPECT_EQ(written, pythonLayout(written));
    expectSameLists(read(written), sampleDatabase());
    // expectSameLists leaves out the configuration, so this second write is what compares
    // everything the writer puts out, whichever field it comes from.
    EXPECT_EQ(writeReplacementDatabase(read(written)), written);
    // Empty lists are still written.
    const std::string empty = writeReplacementDatabase(ReplacementDatabase());
    EXPECT_EQ(empty, pythonLayout(empty));
    EXPECT_NE(empty.find("\"textures\": []"), std::string::npos);
}

TEST(ReplacementDatabase, TextThatIsNotUTF8IsNotWritten) {
    ReplacementDatabase database;
    // The byte 0xff occurs in no UTF-8 sequence. The JSON library checks strings while it
    // serialises them and throws, so the caller gets no partial text.
    database.extraFiles = {"bad\xff.txt"};
    EXPECT_THROW(writeReplacementDatabase(database), json::type_error);
}

// The defaults depend on how much is present. Without a "configuration" object the shift is Half
// and the hash version 5. With one, a missing hashVersion reads as 1, and a missing defaultShift
// follows configurationVersion: None when the version is missing too, Half when it is 3.
TEST(ReplacementDatabase, ConfigurationDefaults) {
    struct Case {
        const char* text;
        ReplacementAutoPath autoPath;
        ReplacementOperation operation;
        ReplacementShift shift;
        uint32_t hashVersion;
    };
    // 3.9 loses its fraction and counts as version 3, hence Half, and true reads as 1.
    // 4294967295.0 is the largest value that fits in 32 bits; one more is refused, as
    // WrongTypesRejectTheDatabase checks. An explicit "half" is kept under version 2.
    const Case cases[] = {
        {"{}", ReplacementAutoPath::Tessera, ReplacementOperation::Stream, ReplacementShift::Half, 5},
        {R"({"configuration": {}})", ReplacementAutoPath::Tessera, ReplacementOperation::Stream, ReplacementShift::None, 1},
        {R"({"configuration": {"configurationVersion": 3}})", ReplacementAutoPath::Tessera,
         ReplacementOperation::Stream, ReplacementShift::Half, 1},
        {R"({"configuration": {"configurationVersion": 2, "hashVersion": 5, "autoPath": "rice",
             "defaultOperation": "stall", "defaultShift": "half"}})",
         ReplacementAutoPath::Rice, ReplacementOperation::Stall, ReplacementShift::Half, 5},
        // Numbers of every kind read under the unsigned keys.
        {R"({"configuration": {"configurationVersion": 3.9, "hashVersion": true}})", ReplacementAutoPath::Tessera,
         ReplacementOperation::Stream, ReplacementShift::Half, 1},
        {R"({"configuration": {"hashVersion": 4294967295.0}})", ReplacementAutoPath::Tessera,
         ReplacementOperation::Stream, ReplacementShift::None, 4294967295u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ReplacementDatabase database = read(c.text);
        EXPECT_EQ(database.config.autoPath, c.autoPath);
        EXPECT_EQ(database.config.defaultOperation, c.operation);
        EXPECT_EQ(database.config.defaultShift, c.shift);
        EXPECT_EQ(database.config.hashVersion, c.hashVersion);
        // The version in the text steers the defaults during reading and is not kept: 2, 3.9 and a
        // missing one end as 3 alike.
        EXPECT_EQ(database.config.configurationVersion, 3u);
    }
}

// An unknown value does not throw here, unlike wrong types in the other fields; it becomes the
// first entry of its table, Preload for operations and None for shifts. A word known to one table
// can be unknown to the other, so "half" gives Preload with Half, and "stream" gives Stream with
// None.
TEST(ReplacementDatabase, SpellingsAreExact) {
    struct Case {
        const char* value;
        ReplacementOperation operation;
        ReplacementShift shift;
    };
    const Case cases[] = {
        {R"("preload")", ReplacementOperation::Preload, ReplacementShift::None},
        {R"("stream")", ReplacementOperation::Stream, ReplacementShift::None},
        {R"("stall")", ReplacementOperation::Stall, ReplacementShift::None},
        {R"("auto")", ReplacementOperation::Auto, ReplacementShift::Auto},
        {R"("half")", ReplacementOperation::Preload, ReplacementShift::Half},
        {R"("none")", ReplacementOperation::Preload, ReplacementShift::None},
        {R"("Stream")", ReplacementOperation::Preload, ReplacementShift::None},
        {R"("HALF")", ReplacementOperation::Preload, ReplacementShift::None},
        {"1", ReplacementOperation::Preload, ReplacementShift::None},
        {"null", ReplacementOperation::Preload, ReplacementShift::None},
        {R"(["stream"])", ReplacementOperation::Preload, ReplacementShift::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The value is spliced in as raw JSON under both keys, so the strings in the table bring
        // their own quotes while 1, null and the array go in bare.
        const ReplacementDatabase database = read(std::string(R"({"textures": [{"operation": )") + c.value +
                                                  R"(, "shift": )" + c.value + "}]}");
        ASSERT_EQ(database.textures.size(), 1u);
        EXPECT_EQ(database.textures[0].operation, c.operation);
        EXPECT_EQ(database.textures[0].shift, c.shift);
    }
    // Values outside the tables write as the first spelling.
    ReplacementDatabase database;
    database.textures.push_back({"a.png", {"1", ""}, ReplacementOperation(7), ReplacementShift(-1)});
    const json written = json::parse(writeReplacementDatabase(database));
    EXPECT_EQ(written["textures"][0]["operation"], "preload");
    EXPECT_EQ(written["textures"][0]["shift"], "none");
}

// Entry 0 has just "tesserav1", which is taken as its hash; entry 1 has both keys and "tessera"
// wins. Entry 2 has no hash, and its unknown key is ignored. Entries 1 and 3 share the hash bb,
// which shows the one the index keeps.
TEST(ReplacementDatabase, EntriesAndFilters) {
    const ReplacementDatabase database = read(R"({
        "textures": [
            {"hashes": {"tesserav1": "00000000000000aa"}},
            {"hashes": {"tesserav1": "1", "tessera": "00000000000000bb", "rice": "R#1_all"}, "path": "a\\b.png"},
            {"path": "c.png", "unknown": [1, 2]},
            {"hashes": {"tessera": "00000000000000bb"}, "path": "later.png"}
        ],
        "operationFilters": [{"wildcard": "ui\\*"}, {"wildcard": "bg/*", "operation": "stall"}],
        "shiftFilters": [{"wildcard": "x"}, {"shift": "none"}],
        "extraFiles": ["notes.txt"]
    })");
    ASSERT_EQ(database.textures.size(), 4u);
    EXPECT_EQ(database.textures[0].hashes.tessera, "00000000000000aa");
    EXPECT_EQ(database.textures[1].hashes.tessera, "00000000000000bb");
    EXPECT_EQ(database.textures[1].hashes.rice, "R#1_all");
    EXPECT_EQ(database.textures[1].path, "a\\b.png");  // paths keep their separators
    EXPECT_EQ(database.textures[2].hashes.tessera, "");
    // An entry without an operation reads as Auto, which leaves the choice to the filters, whereas
    // a filter without one reads as Stream and a shift filter without a shift as Half.
    EXPECT_EQ(database.textures[2].operation, ReplacementOperation::Auto);
    EXPECT_EQ(database.operationFilters[0].wildcard, "ui/*");
    EXPECT_EQ(database.operationFilters[0].operation, ReplacementOperation::Stream);
    EXPECT_EQ(database.operationFilters[1].operation, ReplacementOperation::Stall);
    EXPECT_EQ(database.shiftFilters[0].shift, ReplacementShift::Half);
    EXPECT_EQ(database.shiftFilters[1].wildcard, "");
    // Indexed by hash, the later of two equal hashes reachable, empty hashes not indexed.
    EXPECT_EQ(database.hashIndex, (std::unordered_map<uint64_t, uint32_t>{{0xaa, 0}, {0xbb, 3}}));
    // Lookup works by number or by hexadecimal text. An unknown hash such as 0xcc gives an entry
    // with an empty hash, so that is what a caller has to test for.
    EXPECT_EQ(database.getReplacement(0xbb).path, "later.png");
    EXPECT_EQ(database.getReplacement("00000000000000aa").hashes.tessera, "00000000000000aa");
    EXPECT_TRUE(database.getReplacement(0xcc).hashes.tessera.empty());
    // Writing keeps only "tessera" and leaves out unset operations and shifts.
    const json written = json::parse(writeReplacementDatabase(database));
    EXPECT_EQ(written["textures"][0]["hashes"], (json{{"rice", ""}, {"tessera", "00000000000000aa"}}));
    // Auto is the unset state, so leaving both keys out loses nothing: entry 2 reads back with the
    // same values.
    EXPECT_FALSE(written["textures"][2].contains("operation"));
    EXPECT_FALSE(written["textures"][2].contains("shift"));
}

// These fields have no fallback as operation and shift do: one wrong type throws and no database
// results. 4294967296.0 is one above the largest accepted value, and -0.5 is refused although
// dropping its fraction would give 0.
TEST(ReplacementDatabase, WrongTypesRejectTheDatabase) {
    const char* cases[] = {
        "[]",
        R"({"configuration": 5})",
        R"({"configuration": {"hashVersion": "5"}})",
        R"({"configuration": {"hashVersion": 4294967296.0}})",  // no defined conversion
        R"({"configuration": {"configurationVersion": -0.5}})",
        R"({"configuration": {"configurationVersion": 1e300}})",
        R"({"textures": {}})",
        R"({"textures": [5]})",
        R"({"textures": [{"path": 5}]})",
        R"({"textures": [{"hashes": []}]})",
        R"({"textures": [{"hashes": {"tessera": 12}}]})",
        R"({"operationFilters": [{"wildcard": null}]})",
        R"({"shiftFilters": ["*"]})",
        R"({"extraFiles": [1]})",
    };
    for (const char* text : cases) EXPECT_THROW(read(text), json::type_error) << text;
}

// Both entries read from the text carry hash 0x10, so the index points to position 1, the later
// one. addReplacement overwrites that position and returns it, with the list still two long; entry
// 0 stays in the list but cannot be reached by hash.
TEST(ReplacementDatabase, AddAndReplaceKeepTheIndex) {
    ReplacementDatabase database = read(R"({"textures": [
        {"hashes": {"tessera": "10"}, "path": "one.png"}, {"hashes": {"tessera": "10"}, "path": "two.png"}]})");
    EXPECT_EQ(database.addReplacement({"three.png", {"10", ""}}), 1u);
    EXPECT_EQ(database.textures.size(), 2u);
    EXPECT_EQ(database.textures[1].path, "three.png");
    // An empty hash converts to 0, so this entry is appended at position 2 and indexed under key
    // 0. Reading differs here: it leaves empty hashes out of the index.
    EXPECT_EQ(database.addReplacement({"empty.png", {"", ""}}), 2u);
    EXPECT_EQ(database.hashIndex.at(0), 2u);
    // Replacing keeps the position and moves the key: 0x10 goes away and 0x20 points to position
    // 1. The first entry with hash "10" is still in the list, yet it does not take over the freed
    // key.
    database.replaceHash("10", {"moved.png", {"20", ""}});
    EXPECT_EQ(database.hashIndex.count(0x10), 0u);
    EXPECT_EQ(database.hashIndex.at(0x20), 1u);
    EXPECT_EQ(database.textures[1].path, "moved.png");
    // The old hash is unknown, so the new entry gains no key in the index.
    database.replaceHash("99", {"nothing.png", {"30", ""}});
    EXPECT_EQ(database.hashIndex.count(0x30), 0u);
    // With equal old and new hashes the old key has to go before the new one is set; in the other
    // order the entry would lose its key.
    database.replaceHash("20", {"same.png", {"20", ""}});
    EXPECT_EQ(database.hashIndex.at(0x20), 1u);
    EXPECT_EQ(database.textures[1].path, "same.png");
}

// An explicit value wins, then the filters from last to first, then the configured default.
// "ui/x.png" matches both operation filters and takes Preload from the later one; "bg/x.png"
// matches just "*" and takes Stall.
TEST(ReplacementDatabase, FiltersResolveLastMatchFirst) {
    ReplacementDatabase database;
    database.config.defaultOperation = ReplacementOperation::Stream;
    database.config.defaultShift = ReplacementShift::Auto;
    database.operationFilters = {{"*", ReplacementOperation::Stall}, {"ui/*", ReplacementOperation::Preload}};
    database.shiftFilters = {{"*.dds", ReplacementShift::None}};
    EXPECT_EQ(database.resolveOperation("ui/x.png", ReplacementOperation::Auto), ReplacementOperation::Preload);
    EXPECT_EQ(database.resolveOperation("bg/x.png", ReplacementOperation::Auto), ReplacementOperation::Stall);
    EXPECT_EQ(database.resolveOperation("ui/x.png", ReplacementOperation::Stream), ReplacementOperation::Stream);
    EXPECT_EQ(database.resolveShift("a.dds", ReplacementShift::Auto), ReplacementShift::None);
    // No shift filter matches, so the default is returned as it stands. With a default of Auto the
    // caller still receives Auto and has to cope with it.
    EXPECT_EQ(database.resolveShift("a.png", ReplacementShift::Auto), ReplacementShift::Auto);
    EXPECT_EQ(database.resolveShift("a.png", ReplacementShift::Half), ReplacementShift::Half);
    database.operationFilters.clear();
    EXPECT_EQ(database.resolveOperation("bg/x.png", ReplacementOperation::Auto), ReplacementOperation::Stream);
}

TEST(ReplacementDatabase, WildcardsMatchLikeBacktracking) {
    // A fixed seed gives the same strings on each run, since the standard defines the output of
    // mt19937 exactly, so a mismatch can be repeated.
    std::mt19937 random(63);
    // Draws a length from 0 to longest, both included, and then the letters. The text's alphabet
    // has no star, because there matchWildcard and referenceMatch part ways, as the last row of
    // the table below shows.
    const auto make = [&random](const char* alphabet, size_t letters, size_t longest) {
        std::string s(random() % (longest + 1), ' ');
        for (char& c : s) c = alphabet[random() % letters];
        return s;
    };
    for (int i = 0; i < 20000; ++i) {
        const std::string text = make("ab/", 3, 7), wildcard = make("ab*?", 4, 6);
        ASSERT_EQ(matchWildcard(text, wildcard), referenceMatch(text.c_str(), wildcard.c_str()))
            << "text '" << text << "' wildcard '" << wildcard << "'";
    }
    struct Case {
        const char* text;
        const char* wildcard;
        bool match;
    };
    // In the "*ab" row the two stars are matched with each other, "ab" is left against "b", and
    // the answer is false; referenceMatch would let the star take "*a" and answer true. Letter
    // case counts, and "?" does not stand for an empty place.
    const Case cases[] = {
        {"tex/ab.dds", "tex/*.dds", true}, {"", "", true}, {"", "**", true}, {"", "?", false},
        {"ac", "a?c", false}, {"ABC", "abc", false},
        {"*ab", "*b", false},  // a star facing a star in the text is taken as a literal
    };
    for (const Case& c : cases) EXPECT_EQ(matchWildcard(c.text, c.wildcard), c.match) << c.text << " " << c.wildcard;
}

// Hashes are read as hexadecimal in either case and written in lower case with leading zeros, 16
// digits for hashToString and 8 for hashToString32. Text that is empty or not hexadecimal gives 0,
// which cannot be told from a real hash of 0.
TEST(ReplacementDatabase, PathAndHashHelpers) {
    EXPECT_EQ(hashFromString(""), 0u);
    EXPECT_EQ(hashFromString("00000000DEADbeef"), 0xdeadbeefu);
    EXPECT_EQ(hashFromString("zz"), 0u);
    EXPECT_EQ(hashToString(0xdeadbeef), "00000000deadbeef");
    EXPECT_EQ(hashToString32(0xbeef), "0000beef");
    EXPECT_EQ(toLower("Tex/A.PNG"), "tex/a.png");
    // removeKnownExtension ignores the case of the extension and keeps the case of the rest, while
    // isKnownExtension compares exactly, so its callers have to lower the case first.
    EXPECT_EQ(removeKnownExtension("Textures/A.PNG"), "Textures/A");
    EXPECT_EQ(removeKnownExtension("b.dds"), "b");
    EXPECT_EQ(removeKnownExtension("a.tga"), "a.tga");
    EXPECT_TRUE(isKnownExtension(".dds"));
    EXPECT_FALSE(isKnownExtension(".DDS"));
    EXPECT_TRUE(endsWith("abc", "bc"));
    // The ending is longer than the text; subtracting the lengths without comparing them first
    // would wrap around here.
    EXPECT_FALSE(endsWith("c", "bc"));
}

TEST(ReplacementDatabase, DamagedFilesFailOrRead) {
    const std::vector<uint8_t> golden = readFile(VELMORA_TEST_DATA_DIR "/packs/golden/tessera.json");
    // Damage may end in a JSON exception or in a database that reads; another kind of exception
    // fails the test. When it reads, the positions in the index have to lie inside textures, since
    // they are used to index that list.
    forEachMutation(golden, 11, 2000, [](const std::vector<uint8_t>& bytes) {
        try {
            const ReplacementDatabase database = json::parse(bytes.begin(), bytes.end()).get<ReplacementDatabase>();
            for (const auto& [hash, index] : database.hashIndex) ASSERT_LT(index, database.textures.size());
        } catch (const json::exception&) {
        }
    });
}

namespace {

using PackFiles = std::vector<std::pair<std::string, std::string>>;

// The same pack as a folder and as an archive the zip tool made of that folder.
std::vector<std::unique_ptr<FileSystem>> packForms(const ScratchFolder& scratch, const PackFiles& files) {
    // The folder form comes first in the result and the archive second. The archive is built from
    // the files just written, so both hold the same names and bytes and a lookup has to give the
    // same answer for either.
    const auto root = scratch.path() / "pack";
    for (const auto& [name, text] : files) {
        std::filesystem::create_directories((root / name).parent_path());
        writeFile(root / name, textBytes(text));
    }
    // Changing into the folder first makes the names in the archive relative to the pack's root,
    // such as a/b.dds; zipping by full path would put the scratch folder into them.
    const std::string command =
        "cd '" + root.string() + "' && zip -q -r -X '" + (scratch.path() / "pack.tsz").string() + "' .";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::vector<std::unique_ptr<FileSystem>> forms;
    forms.push_back(std::make_unique<FileSystemDirectory>(root));
    // A null result would be stored as well, so the tests assert each form before they use it.
    forms.push_back(FileSystemZip::create(scratch.path() / "pack.tsz", ""));
    return forms;
}

} // namespace

TEST(ReplacementLookup, DatabaseEntriesFindTheirImages) {
    ScratchFolder scratch;
    const auto forms = packForms(scratch, {{"a/b.dds", "1"}, {"a/b.png", "2"}, {"c/d.png", "3"},
                                           {"auto/0123456789ABCDEF.extra.dds", "4"}, {"ui/menu.png", "5"},
                                           {"ui/menu.txt", "6"}, {"f/fedcba9876543210.png", "7"}});
    // Paths match without regard to case, separator or image extension: a\b.PNG finds a/b.dds and
    // c/d.dds finds c/d.png. An entry with an empty path goes by its hash text, compared with the
    // lower-cased file name up to the first dot, so 0123456789abcdef finds
    // 0123456789ABCDEF.extra.dds.
    const ReplacementDatabase database = read(R"({
        "configuration": {"configurationVersion": 3, "defaultOperation": "stream"},
        "operationFilters": [{"wildcard": "ui/*", "operation": "preload"}],
        "shiftFilters": [{"wildcard": "*.dds", "shift": "none"}],
        "textures": [
            {"path": "a/b", "hashes": {"tessera": "1"}},
            {"path": "a\\b.PNG", "hashes": {"tessera": "2"}, "shift": "half"},
            {"path": "c/d.dds", "hashes": {"tessera": "3"}},
            {"path": "missing", "hashes": {"tessera": "4"}},
            {"path": "", "hashes": {"tessera": "0123456789abcdef"}},
            {"path": "", "hashes": {"tessera": "FEDCBA9876543210"}},
            {"path": "ui/menu", "hashes": {"tessera": "6"}, "operation": "stall"},
            {"path": "ui/menu.dds", "hashes": {"tessera": "7"}},
            {"path": "c/d", "hashes": {"tessera": "1"}, "operation": "preload"}
        ]})");
    for (const auto& fileSystem : forms) {
        ASSERT_TRUE(fileSystem);
        ReplacementLookup lookup;
        std::unordered_set<std::string> streamed;
        // The 3 is the number given to this file system and comes back as fsIndex in the entries
        // found.
        ReplacementDatabase::resolvePaths(database, *fileSystem, 3, lookup, streamed);
        struct Expected {
            uint64_t hash;
            const char* path;
            ReplacementOperation operation, resolvedOperation;
            ReplacementShift shift, resolvedShift;
        };
        const Expected expected[] = {
            // The later entry for hash 1 wins; a PNG path still finds the DDS first.
            {1, "c/d.png", ReplacementOperation::Preload, ReplacementOperation::Preload, ReplacementShift::Auto,
             ReplacementShift::Half},
            {2, "a/b.dds", ReplacementOperation::Auto, ReplacementOperation::Stream, ReplacementShift::Half,
             ReplacementShift::Half},
            {3, "c/d.png", ReplacementOperation::Auto, ReplacementOperation::Stream, ReplacementShift::Auto,
             ReplacementShift::Half},
            {0x0123456789abcdef, "auto/0123456789ABCDEF.extra.dds", ReplacementOperation::Auto,
             ReplacementOperation::Stream, ReplacementShift::Auto, ReplacementShift::None},
            {6, "ui/menu.png", ReplacementOperation::Stall, ReplacementOperation::Stall, ReplacementShift::Auto,
             ReplacementShift::Half},
            {7, "ui/menu.png", ReplacementOperation::Auto, ReplacementOperation::Preload, ReplacementShift::Auto,
             ReplacementShift::Half},
        };
        // Hash 4 has no image; the automatic key is the text as written, so FEDCBA… finds nothing.
        EXPECT_EQ(lookup.size(), std::size(expected));
        for (const Expected& e : expected) {
            SCOPED_TRACE(e.hash);
            ASSERT_EQ(lookup.count(e.hash), 1u);
            const ResolvedReplacement& entry = lookup.at(e.hash);
            EXPECT_EQ(entry.fsIndex, 3u);
            EXPECT_EQ(entry.hash, e.hash);
            EXPECT_EQ(entry.path, e.path);
            EXPECT_EQ(entry.operation, e.operation);
            EXPECT_EQ(entry.resolvedOperation, e.resolvedOperation);
            EXPECT_EQ(entry.shift, e.shift);
            EXPECT_EQ(entry.resolvedShift, e.resolvedShift);
        }
        // The set has the files that some entry resolves to Preload: c/d.png through hash 1,
        // although hash 3 resolves to Stream for the same file, and ui/menu.png through hash 7.
        // a/b.dds and the automatic match resolve to Stream and are absent.
        EXPECT_EQ(streamed, (std::unordered_set<std::string>{"c/d.png", "ui/menu.png"}));
    }
}

// With autoPath "rice" an entry without a path is found by its Rice hash. The key is the part of
// the file name between the first "#" and the "_" after it, in lower case:
// GAME#1A2B3C4D#0#2_all.png gives 1a2b3c4d#0#2. The database's text is compared as written, so a2
// in upper case finds nothing, and neither does the empty a5.
TEST(ReplacementLookup, RiceNamesGiveTheirKeys) {
    ScratchFolder scratch;
    const auto forms = packForms(scratch, {{"x/GAME#1A2B3C4D#0#2_all.png", "1"}, {"x/NOHASH_all.png", "2"},
                                           {"x/GAME#AB#1_ci#00.png", "3"}, {"x/GAME#CD#1#2_rgb.dds", "4"}});
    const ReplacementDatabase database = read(R"({
        "configuration": {"autoPath": "rice"},
        "textures": [
            {"hashes": {"tessera": "a1", "rice": "1a2b3c4d#0#2"}},
            {"hashes": {"tessera": "a2", "rice": "1A2B3C4D#0#2"}},
            {"hashes": {"tessera": "a3", "rice": "ab#1"}},
            {"hashes": {"tessera": "a4", "rice": "cd#1#2"}},
            {"hashes": {"tessera": "a5", "rice": ""}}
        ]})");
    for (const auto& fileSystem : forms) {
        ASSERT_TRUE(fileSystem);
        ReplacementLookup lookup;
        std::unordered_set<std::string> streamed;
        ReplacementDatabase::resolvePaths(database, *fileSystem, 0, lookup, streamed);
        ASSERT_EQ(lookup.size(), 3u);
        EXPECT_EQ(lookup.at(0xa1).path, "x/GAME#1A2B3C4D#0#2_all.png");
        EXPECT_EQ(lookup.at(0xa3).path, "x/GAME#AB#1_ci#00.png");
        EXPECT_EQ(lookup.at(0xa4).path, "x/GAME#CD#1#2_rgb.dds");
        // The configuration names no default operation, which makes it Stream, and there are no
        // filters, so no entry resolves to Preload.
        EXPECT_TRUE(streamed.empty());
    }
}

TEST(ReplacementDatabase, SavingKeepsThePreviousFile) {
    ScratchFolder scratch;
    const auto folder = scratch.path();
    const auto text = [](const std::filesystem::path& path) {
        const std::vector<uint8_t> bytes = readFile(path);
        return std::string(bytes.begin(), bytes.end());
    };
    ReplacementDatabase first;
    first.extraFiles = {"first.txt"};
    // A first save has nothing to back up and leaves no .new file behind. Later saves keep the
    // previous text as .old, one generation deep: after saving first, second and first again, .old
    // holds second.
    ASSERT_TRUE(saveReplacementDatabase(first, folder));
    EXPECT_EQ(text(folder / "tessera.json"), writeReplacementDatabase(first));
    EXPECT_FALSE(std::filesystem::exists(folder / "tessera.json.old"));
    EXPECT_FALSE(std::filesystem::exists(folder / "tessera.json.new"));

    ReplacementDatabase second = sampleDatabase();
    ASSERT_TRUE(saveReplacementDatabase(second, folder));
    EXPECT_EQ(text(folder / "tessera.json"), writeReplacementDatabase(second));
    EXPECT_EQ(text(folder / "tessera.json.old"), writeReplacementDatabase(first));
    ASSERT_TRUE(saveReplacementDatabase(first, folder));
    EXPECT_EQ(text(folder / "tessera.json.old"), writeReplacementDatabase(second));

    // Text the writer refuses leaves the files as they were.
    ReplacementDatabase bad;
    bad.extraFiles = {"bad\xfe"};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(saveReplacementDatabase(bad, folder));
    // rfind with start position 0 tests for a prefix, so the message has to begin with these
    // words. Fetching the text also ends the capture, which has to happen before the next one
    // starts.
    EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("JSON writing error: ", 0), 0u);
    EXPECT_EQ(text(folder / "tessera.json"), writeReplacementDatabase(first));
    testing::internal::CaptureStderr();
    // Saving does not create the folder: it reports the failure on stderr and returns false.
    EXPECT_FALSE(saveReplacementDatabase(first, folder / "missing"));
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
}
