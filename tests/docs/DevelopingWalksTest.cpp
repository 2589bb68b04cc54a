// The walks through the code in docs/DEVELOPING.md, held to the code: every
// step names a file that exists and a function that file defines, so that a
// rename or a move that leaves the notes behind fails here.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr char kWalksHeading[] = "## Two walks through the code";

struct Step {
    int line = 0;
    std::string walk;
    std::string file;
    std::string function; // as written: Class::Function, ns::Function or Function
};

std::string ReadSource(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The steps of the walks' section: each list line that opens with a file and
// a function in backticks, under the walk's own heading.
std::vector<Step> WalkSteps(const std::string& notes) {
    static const std::regex step(R"(^\s*(?:\d+\.|-)\s+`([^`]+)`\s+`([^`]+)`)");
    std::vector<Step> steps;
    std::istringstream in(notes);
    std::string line, walk;
    bool inSection = false;
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.starts_with("## ")) inSection = line == kWalksHeading;
        if (!inSection) continue;
        if (line.starts_with("### ")) walk = line.substr(4);
        std::smatch m;
        if (std::regex_search(line, m, step)) steps.push_back({n, walk, m[1], m[2]});
    }
    return steps;
}

// The source with comments and the insides of string and character literals
// blanked, line breaks kept: a name there defines nothing.
std::string CodeOnly(std::string_view s) {
    std::string out(s);
    for (size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 2, "//") == 0) {
            for (; i < s.size() && s[i] != '\n'; ++i)
                out[i] = ' ';
        } else if (s.compare(i, 2, "/*") == 0) {
            const size_t end = std::min(s.find("*/", i + 2), s.size() - 2) + 2;
            for (; i < end; ++i)
                if (s[i] != '\n') out[i] = ' ';
            --i;
        } else if (s[i] == '"' || s[i] == '\'') {
            const char quote = s[i];
            for (++i; i < s.size() && s[i] != quote && s[i] != '\n'; ++i) {
                if (s[i] == '\\' && i + 1 < s.size()) out[i++] = ' ';
                out[i] = ' ';
            }
        }
    }
    return out;
}

bool IsIdentChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The identifier that ends just before pos, skipping blanks; empty when another character stands there.
std::string WordBefore(const std::string& code, size_t pos, size_t& start) {
    size_t end = pos;
    while (end > 0 && std::isspace(static_cast<unsigned char>(code[end - 1])))
        --end;
    start = end;
    while (start > 0 && IsIdentChar(code[start - 1]))
        --start;
    return code.substr(start, end - start);
}

// Whether the words first and then stand in the code with only blanks and
// the joint between them, as in `Class :: Name` or `class Name`.
bool Follows(const std::string& code, const std::string& first, const std::string& joint,
             const std::string& then) {
    const auto skipBlanks = [&code](size_t i) {
        while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i])))
            ++i;
        return i;
    };
    for (size_t at = code.find(first); at != std::string::npos; at = code.find(first, at + 1)) {
        if (at > 0 && IsIdentChar(code[at - 1])) continue;
        size_t i = at + first.size();
        if (joint.empty() && (i >= code.size() || !std::isspace(static_cast<unsigned char>(code[i]))))
            continue;
        i = skipBlanks(i);
        if (code.compare(i, joint.size(), joint) != 0) continue;
        i = skipBlanks(i + joint.size());
        if (!joint.empty() && i < code.size() && code[i] == '~') ++i;
        const size_t end = i + then.size();
        if (code.compare(i, then.size(), then) == 0 && (end >= code.size() || !IsIdentChar(code[end])))
            return true;
    }
    return false;
}

// Whether the name at code[at, nameEnd) is a definition's: with the scopes
// written before it, it stands where a definition's name stands (after a
// return type, at the start of a declaration), not where a call's does
// (after `.`, `->`, `(`, `=`, `return`...), and a parameter list and a body
// follow it.
bool DefinesAt(const std::string& code, size_t at, size_t nameEnd) {
    size_t start = at;
    // Back over the scopes written before the name: Class::, ns::, ~.
    for (;;) {
        size_t s = start;
        while (s > 0 && code[s - 1] == ' ')
            --s;
        if (s > 0 && code[s - 1] == '~') --s;
        if (s >= 2 && code.compare(s - 2, 2, "::") == 0) {
            size_t scope = s - 2;
            while (scope > 0 && IsIdentChar(code[scope - 1]))
                --scope;
            start = scope;
            continue;
        }
        break;
    }
    size_t before = 0;
    const std::string word = WordBefore(code, start, before);
    static const char* const kCalling[] = {"return",    "new", "else",  "case", "throw",   "delete",
                                           "co_return", "if",  "while", "for",  "switch",  "sizeof",
                                           "decltype",  "and", "or",    "not",  "co_await"};
    if (!word.empty()) {
        for (const char* k : kCalling)
            if (word == k) return false;
    } else if (before > 0) {
        const char c = code[before - 1];
        if (c != ';' && c != '{' && c != '}' && c != '*' && c != '&' && c != '>' && c != ':') return false;
        // `a->Name(` and `a::Name(` are no return types.
        if (c == '>' && before >= 2 && code[before - 2] == '-') return false;
        if (c == ':' && before >= 2 && code[before - 2] == ':') return false;
    }
    // The parameter list, then a body before any ';'.
    size_t i = nameEnd;
    while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i])))
        ++i;
    if (i >= code.size() || code[i] != '(') return false;
    int depth = 0;
    for (; i < code.size(); ++i) {
        if (code[i] == '(') ++depth;
        if (code[i] == ')' && --depth == 0) break;
    }
    const size_t body = code.find_first_of("{;=", i);
    return body != std::string::npos && code[body] == '{';
}

// Whether the code, its comments and literals blanked (CodeOnly), defines
// the function: its innermost scope, where the step gives one, is the
// file's, and one of the places of its name is a definition's.
bool DefinesInCode(const std::string& code, const std::string& function) {
    const size_t split = function.rfind("::");
    const std::string name = split == std::string::npos ? function : function.substr(split + 2);
    // Written before the definition, or a class, struct or namespace the file opens around it.
    if (split != std::string::npos) {
        std::string scope = function.substr(0, split);
        if (const size_t outer = scope.rfind("::"); outer != std::string::npos)
            scope = scope.substr(outer + 2);
        if (!Follows(code, scope, "::", name) && !Follows(code, "class", "", scope) &&
            !Follows(code, "struct", "", scope) && !Follows(code, "namespace", "", scope))
            return false;
    }
    for (size_t at = code.find(name); at != std::string::npos; at = code.find(name, at + 1)) {
        const size_t end = at + name.size();
        if ((at > 0 && IsIdentChar(code[at - 1])) || (end < code.size() && IsIdentChar(code[end]))) continue;
        if (DefinesAt(code, at, end)) return true;
    }
    return false;
}

bool Defines(const std::string& source, const std::string& function) {
    return DefinesInCode(CodeOnly(source), function);
}

// The checker itself: what counts as a definition and what does not.
TEST(DevelopingWalksTest, ADefinitionIsToldFromADeclarationACallAndAComment) {
    struct Case {
        const char* source;
        const char* function;
        bool defines;
    };
    const Case cases[] = {
        {"void Sheet::Draw(int x) const {\n}", "Sheet::Draw", true},
        {"int32_t\nSheet::Draw(int x,\n int y) { return 0; }", "Sheet::Draw", true},
        {"class Sheet {\n    void Draw(int x) override { x = 1; }\n};", "Sheet::Draw", true},
        {"Frame::Frame(int a) : a_(a), b_{a} {}", "Frame::Frame", true},
        {"namespace conv {\nvoid Show(int& r) {\n}\n}", "conv::Show", true},
        {"namespace {\nvoid Tone(Frame& f) {\n}\n}", "Tone", true},
        {"class Sheet {\n    void Draw(int x);\n};", "Sheet::Draw", false},
        {"class Sheet {\n    virtual void Draw(int x) = 0;\n};", "Sheet::Draw", false},
        {"void Run() {\n    sheet.Draw(1);\n    if (Draw(2)) {\n    }\n    return Draw(3);\n}", "Draw",
         false},
        {"void Run() {\n    p->Draw(1);\n    Draw(2);\n}", "Draw", false},
        {"void Run() {\n    Sheet::Draw(1);\n}", "Sheet::Draw", false},
        {"// void Draw(int x) {\n/* void Draw() { */\nconst char* t = \"void Draw() {\";", "Draw", false},
        {"void Sheet::DrawAll(int x) {\n}", "Sheet::Draw", false},
        {"class Other {\n    void Draw(int x) {}\n};", "Sheet::Draw", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Defines(c.source, c.function), c.defines) << c.function << " in:\n" << c.source;
}

TEST(DevelopingWalksTest, EveryStepOfTheWalksNamesAFileAndAFunctionItDefines) {
    const std::filesystem::path root = TOLVANE_SOURCE_DIR;
    const std::string notes = ReadSource(root / "docs/DEVELOPING.md");
    ASSERT_FALSE(notes.empty()) << "docs/DEVELOPING.md is not there";
    const std::vector<Step> steps = WalkSteps(notes);

    // Both walks are there, each with its steps: a heading or a list that
    // lost its format must not leave nothing to check.
    std::map<std::string, int> perWalk;
    for (const Step& s : steps)
        ++perWalk[s.walk];
    EXPECT_EQ(perWalk.size(), 2u) << "the walks under \"" << kWalksHeading << "\"";
    for (const auto& [walk, count] : perWalk)
        EXPECT_GE(count, 20) << "steps of the walk \"" << walk << "\"";

    std::map<std::string, std::string> codes;
    for (const Step& s : steps) {
        const std::filesystem::path file = root / s.file;
        if (!std::filesystem::is_regular_file(file)) {
            ADD_FAILURE() << "docs/DEVELOPING.md:" << s.line << ": " << s.file << " does not exist";
            continue;
        }
        auto [it, fresh] = codes.try_emplace(s.file);
        if (fresh) it->second = CodeOnly(ReadSource(file));
        EXPECT_TRUE(DefinesInCode(it->second, s.function))
            << "docs/DEVELOPING.md:" << s.line << ": " << s.file << " does not define " << s.function;
    }
}

} // namespace
