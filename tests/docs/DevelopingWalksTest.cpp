// The walks through the code in docs/DEVELOPING.md, held to the code: every
// step names a file that exists and a function that file defines, and each
// step reaches the next one: its function calls the next one's, or the next
// step says how control gets there (back in an earlier step's function, or
// by a callback, an event, a timer or a virtual call that both files name),
// so that a rename, a move or a rewired call that leaves the notes behind
// fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr char kWalksHeading[] = "## Two walks through the code";

// How control gets to a step from the one before: by a call from that
// step's function (nothing written), back in the function of an earlier step
// once the steps since have returned ("(back in `F`)"), or by a mechanism
// ("(bus event `evX`)", "(callback `SetHandler`)", "(timer `ArmTask`)") that
// the step before's file names, or this step's file and an earlier step's
// (the one that set, sent or armed it); or the user acts again ("(user event
// `keyPressEvent`)", where the input arrives).
const char* const kMechanisms[] = {"callback", "bus event", "timer",  "virtual",
                                   "Qt event", "case",      "closure"};

struct Step {
    int line = 0;
    std::string walk;
    std::string file;
    std::string function; // as written: Class::Function, ns::Function or Function
    std::string how;      // empty for a call, else "back in" or one of kMechanisms
    std::string via;      // the function or the mechanism's name the step gives
};

std::string ReadSource(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The steps of the walks' section: each list line that opens with a file and
// a function in backticks, under the walk's own heading, with the lines that
// continue it; its text may open with how control gets there, in brackets.
std::vector<Step> WalkSteps(const std::string& notes) {
    static const std::regex step(R"(^\s*(?:\d+\.|-)\s+`([^`]+)`\s+`([^`]+)`)");
    static const std::regex how(R"(^\s*(?:\d+\.|-)\s+`[^`]+`\s+`[^`]+`\s+\S+\s+\(([a-zA-Z ]+?)\s+`([^`]+)`)");
    std::vector<Step> steps;
    std::istringstream in(notes);
    std::string line, walk, text;
    bool inSection = false;
    const auto close = [&] {
        std::smatch m;
        if (!steps.empty() && std::regex_search(text, m, how)) {
            steps.back().how = m[1];
            steps.back().via = m[2];
        }
        text.clear();
    };
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.starts_with("## ")) inSection = line == kWalksHeading;
        if (!inSection) continue;
        if (line.starts_with("### ")) walk = line.substr(4);
        std::smatch m;
        if (std::regex_search(line, m, step)) {
            close();
            steps.push_back({n, walk, m[1], m[2], {}, {}});
            text = line;
        } else if (!text.empty() && line.starts_with("  ")) {
            text += " " + line.substr(line.find_first_not_of(' '));
        } else {
            close();
        }
    }
    close();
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

// The word before the name at code[at), past the scopes written before it
// (Class::, ns::, ~); before is where that word starts.
std::string WordBeforeScopes(const std::string& code, size_t at, size_t& before) {
    size_t start = at;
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
    return WordBefore(code, start, before);
}

bool IsCallingWord(const std::string& word) {
    static const char* const kCalling[] = {"return",    "new", "else",  "case", "throw",   "delete",
                                           "co_return", "if",  "while", "for",  "switch",  "sizeof",
                                           "decltype",  "and", "or",    "not",  "co_await"};
    for (const char* k : kCalling)
        if (word == k) return true;
    return false;
}

// Whether the name at code[at) stands where a declaration's name stands,
// the scopes written before it included: after a return type or at the start
// of a declaration, not where a call's does (after `.`, `->`, `(`, `=`,
// `return`...).
bool StandsAsDeclarator(const std::string& code, size_t at) {
    size_t before = 0;
    const std::string word = WordBeforeScopes(code, at, before);
    if (!word.empty()) return !IsCallingWord(word);
    if (before > 0) {
        const char c = code[before - 1];
        if (c != ';' && c != '{' && c != '}' && c != '*' && c != '&' && c != '>' && c != ':') return false;
        // `a->Name(` and `a::Name(` are no return types.
        if (c == '>' && before >= 2 && code[before - 2] == '-') return false;
        if (c == ':' && before >= 2 && code[before - 2] == ':') return false;
    }
    return true;
}

// Where the body of a definition whose name is at code[at, nameEnd) opens:
// the name stands as a declarator's, and a parameter list and a body follow
// it; npos for anything else.
size_t BodyAt(const std::string& code, size_t at, size_t nameEnd) {
    if (!StandsAsDeclarator(code, at)) return std::string::npos;
    // The parameter list, then a body before any ';'.
    size_t i = nameEnd;
    while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i])))
        ++i;
    if (i >= code.size() || code[i] != '(') return std::string::npos;
    int depth = 0;
    for (; i < code.size(); ++i) {
        if (code[i] == '(') ++depth;
        if (code[i] == ')' && --depth == 0) break;
    }
    const size_t body = code.find_first_of("{;=", i);
    return body != std::string::npos && code[body] == '{' ? body : std::string::npos;
}

// The body that opens at code[open]: to its closing brace.
std::string_view BodyFrom(const std::string& code, size_t open) {
    int depth = 0;
    for (size_t i = open; i < code.size(); ++i) {
        if (code[i] == '{') ++depth;
        if (code[i] == '}' && --depth == 0) return std::string_view(code).substr(open, i + 1 - open);
    }
    return std::string_view(code).substr(open);
}

// The places of a name as a whole word.
std::vector<size_t> PlacesOf(std::string_view code, const std::string& name) {
    std::vector<size_t> places;
    for (size_t at = code.find(name); at != std::string::npos; at = code.find(name, at + 1)) {
        const size_t end = at + name.size();
        if ((at > 0 && IsIdentChar(code[at - 1])) || (end < code.size() && IsIdentChar(code[end]))) continue;
        places.push_back(at);
    }
    return places;
}

std::string LastName(const std::string& function) {
    const size_t split = function.rfind("::");
    return split == std::string::npos ? function : function.substr(split + 2);
}

// Whether the code, its comments and literals blanked (CodeOnly), defines
// the function: its innermost scope, where the step gives one, is the
// file's, and one of the places of its name is a definition's.
// The bodies of its definitions (one a overload).
std::vector<std::string_view> Bodies(const std::string& code, const std::string& function) {
    const size_t split = function.rfind("::");
    const std::string name = LastName(function);
    // Written before the definition, or a class, struct or namespace the file opens around it.
    if (split != std::string::npos) {
        std::string scope = function.substr(0, split);
        if (const size_t outer = scope.rfind("::"); outer != std::string::npos)
            scope = scope.substr(outer + 2);
        if (!Follows(code, scope, "::", name) && !Follows(code, "class", "", scope) &&
            !Follows(code, "struct", "", scope) && !Follows(code, "namespace", "", scope))
            return {};
    }
    std::vector<std::string_view> bodies;
    for (const size_t at : PlacesOf(code, name))
        if (const size_t open = BodyAt(code, at, at + name.size()); open != std::string::npos)
            bodies.push_back(BodyFrom(code, open));
    return bodies;
}

bool DefinesInCode(const std::string& code, const std::string& function) {
    return !Bodies(code, function).empty();
}

// Whether the code uses the function (its last name): calls it, takes its
// address or names it anywhere a declaration's name does not stand.
bool UsesInCode(std::string_view code, const std::string& function) {
    const std::string name = LastName(function);
    const std::string text(code);
    for (const size_t at : PlacesOf(text, name)) {
        // A type before it declares it; a body after it defines it.
        size_t before = 0;
        const std::string word = WordBeforeScopes(text, at, before);
        if ((word.empty() || IsCallingWord(word)) && BodyAt(text, at, at + name.size()) == std::string::npos)
            return true;
    }
    return false;
}

// Whether the function's body, one of its definitions in the code, uses the other function.
bool CallsInCode(const std::string& code, const std::string& caller, const std::string& callee) {
    for (const std::string_view body : Bodies(code, caller))
        if (UsesInCode(body, callee)) return true;
    return false;
}

using CodeOf = std::function<const std::string&(const std::string& file)>;

// Why steps[i] does not follow from the step before it; empty when it does
// (or when it opens its walk). code gives a file's code, comments and
// literals blanked.
std::string Unreached(const std::vector<Step>& steps, size_t i, const CodeOf& code) {
    const Step& step = steps[i];
    if (i == 0 || steps[i - 1].walk != step.walk) return {};
    const Step& last = steps[i - 1];
    if (step.how.empty()) {
        if (CallsInCode(code(last.file), last.function, step.function)) return {};
        return last.function + " does not call " + LastName(step.function) +
               ": say how control gets there, (back in `...`) or (<how> `...`)";
    }
    if (step.how == "back in") {
        for (size_t j = i - 1; j-- > 0 && steps[j].walk == step.walk;)
            if (steps[j].function == step.via) {
                if (CallsInCode(code(steps[j].file), step.via, step.function)) return {};
                return step.via + " does not call " + LastName(step.function);
            }
        return step.via + " is no step before it";
    }
    // The user acts again: the input arrives where the step says.
    if (step.how == "user event") {
        if (PlacesOf(code(step.file), LastName(step.via)).empty())
            return step.file + " does not name " + step.via;
        return {};
    }
    if (std::find(std::begin(kMechanisms), std::end(kMechanisms), step.how) == std::end(kMechanisms))
        return "\"" + step.how + "\" is no way control goes";
    // The step before hands control on by it, or this step takes what an
    // earlier one set, sent or armed by it.
    const auto names = [&](const std::string& file) {
        return !PlacesOf(code(file), LastName(step.via)).empty();
    };
    if (names(last.file)) return {};
    if (!names(step.file)) return "neither " + last.file + " nor " + step.file + " names " + step.via;
    for (size_t j = i - 1; j-- > 0 && steps[j].walk == step.walk;)
        if (names(steps[j].file)) return {};
    return "no file of an earlier step names " + step.via;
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

// The checker of the jumps: a step follows from the one before when that
// one's function calls it, when the earlier function it names as "back in"
// calls it, or when both files name the mechanism it gives.
TEST(DevelopingWalksTest, AStepFollowsOnlyWhereTheCodeTakesControlThere) {
    const std::map<std::string, std::string> files = {
        {"a.cpp", "void Sheet::Key(int k) {\n    Commit(k);\n}\nvoid Helper() { Store(1); }\n"
                  "void Sheet::Commit(int k) {\n    gBus->Send(evRedraw);\n}\nvoid Later() {}\n"},
        {"b.cpp",
         "void Store(int v) {\n}\nvoid Bus::OnEvent(const Ev& e) {\n    if (e.type == evRedraw) Paint();\n}\n"
         "// evTimer\nvoid Paint() {\n}\n"},
        {"c.cpp", "void Idle() {\n}\n"},
    };
    std::map<std::string, std::string> codes;
    const CodeOf code = [&](const std::string& file) -> const std::string& {
        return codes.try_emplace(file, CodeOnly(files.at(file))).first->second;
    };
    struct Case {
        std::vector<Step> steps; // the last one is judged
        bool reached;
    };
    const auto step = [](const char* file, const char* function, const char* how = "", const char* via = "") {
        return Step{0, "walk", file, function, how, via};
    };
    const Case cases[] = {
        {{step("a.cpp", "Sheet::Key"), step("a.cpp", "Sheet::Commit")}, true},
        // Commit is defined in the file, but Key's body does not call Store.
        {{step("a.cpp", "Sheet::Key"), step("b.cpp", "Store")}, false},
        {{step("a.cpp", "Later"), step("a.cpp", "Sheet::Commit")}, false},
        // Back in Key, which calls Commit; Helper calls Store, but is no step before.
        {{step("a.cpp", "Sheet::Key"), step("b.cpp", "Store"),
          step("a.cpp", "Sheet::Commit", "back in", "Sheet::Key")},
         true},
        {{step("a.cpp", "Sheet::Key"), step("b.cpp", "Store", "back in", "Helper")}, false},
        {{step("a.cpp", "Sheet::Key"), step("a.cpp", "Later"),
          step("b.cpp", "Store", "back in", "Sheet::Key")},
         false},
        // The bus event both files name; a name only in a comment is none.
        {{step("a.cpp", "Sheet::Commit"), step("b.cpp", "Bus::OnEvent", "bus event", "evRedraw")}, true},
        {{step("a.cpp", "Sheet::Commit"), step("b.cpp", "Bus::OnEvent", "bus event", "evTimer")}, false},
        // Sent by an earlier step, heard here.
        {{step("a.cpp", "Sheet::Commit"), step("b.cpp", "Store"),
          step("b.cpp", "Bus::OnEvent", "bus event", "evRedraw")},
         true},
        {{step("c.cpp", "Idle"), step("b.cpp", "Bus::OnEvent", "bus event", "evRedraw")}, false},
        {{step("a.cpp", "Sheet::Commit"), step("b.cpp", "Bus::OnEvent", "magic", "evRedraw")}, false},
    };
    for (const Case& c : cases) {
        const std::string why = Unreached(c.steps, c.steps.size() - 1, code);
        EXPECT_EQ(why.empty(), c.reached)
            << c.steps.back().function << " after " << c.steps[c.steps.size() - 2].function << ": " << why;
    }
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
    ASSERT_EQ(perWalk.size(), 2u) << "the walks under \"" << kWalksHeading << "\"";
    for (const auto& [walk, count] : perWalk)
        EXPECT_GE(count, 20) << "steps of the walk \"" << walk << "\"";

    std::map<std::string, std::string> codes;
    const CodeOf code = [&](const std::string& file) -> const std::string& {
        auto [it, fresh] = codes.try_emplace(file);
        if (fresh) it->second = CodeOnly(ReadSource(root / file));
        return it->second;
    };
    bool allThere = true;
    for (const Step& s : steps) {
        if (!std::filesystem::is_regular_file(root / s.file)) {
            ADD_FAILURE() << "docs/DEVELOPING.md:" << s.line << ": " << s.file << " does not exist";
            allThere = false;
            continue;
        }
        EXPECT_TRUE(DefinesInCode(code(s.file), s.function))
            << "docs/DEVELOPING.md:" << s.line << ": " << s.file << " does not define " << s.function;
    }
    if (!allThere) return;
    for (size_t i = 0; i < steps.size(); ++i)
        if (const std::string why = Unreached(steps, i, code); !why.empty())
            ADD_FAILURE() << "docs/DEVELOPING.md:" << steps[i].line << ": " << steps[i].function
                          << " is not reached from the step before: " << why;
}

} // namespace
