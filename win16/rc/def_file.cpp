// The module definition: the module's name and kind, its description, its
// data and heap, and the tables of exports and imports.
#include "def_file.h"

#include <algorithm>
#include <fstream>
#include <set>

namespace win16rc {

namespace {

// Parses a module definition line by line into a ModuleDefinition. split turns a line into Tokens,
// and statement looks at the first one: most keywords are handled on the spot, while EXPORTS or
// IMPORTS opens a section whose lines go to export_entry or import_entry until another statement
// ends it. The line number, the open section and the definition so far are shared state. After the
// last line, read numbers the exports that have no ordinal and settles the data default. The first
// fault throws Error, so no partial definition comes back.
struct Token {
    enum Kind { Word, Text, Equals, At } kind;
    std::string text;
};

// Holds the state of one pass over one file. Nothing resets it, so each file needs a reader of its
// own.
class DefReader {
public:
    explicit DefReader(const std::filesystem::path &file) : file_(file.string()) {}

    ModuleDefinition read();

private:
    // Error leaves the number out of the message when line_ is 0, which suits faults of the file
    // as a whole.
    [[noreturn]] void fail(const std::string &message) const { throw Error(file_, line_, message); }
    std::vector<Token> split(const std::string &line) const;
    int number(const std::string &text, long low, long high, const char *what) const;
    void statement(std::vector<Token> &tokens);
    void export_entry(const std::vector<Token> &tokens);
    void import_entry(const std::vector<Token> &tokens);
    const std::string &word(const std::vector<Token> &tokens, size_t i, const char *what) const;

    std::string file_;
    int line_ = 0;
    // Starts as None, so an entry that comes before EXPORTS or IMPORTS is reported as an unknown
    // statement.
    enum { None, Exports, Imports } section_ = None;
    bool named_ = false;
    ModuleDefinition def_;
};

// Changes ASCII letters only, whatever the locale; other bytes pass through as they are.
std::string upper(std::string s)
{
    for (char &c : s) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

// A dot is not accepted: LIBRARY FOO.DLL is refused, and in an import the first dot can only end
// the module's name.
bool is_module_name(const std::string &s)
{
    if (s.empty())
        return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-' || c == '$';
    });
}

// No symbol starts with a digit, which lets import_entry tell an ordinal from a name by the first
// character.
bool is_symbol(const std::string &s)
{
    if (s.empty() || (s[0] >= '0' && s[0] <= '9'))
        return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '$';
    });
}

// Words, quoted texts ('...' or "...", a doubled quote stands for itself),
// '=' and '@'; a ';' outside a text starts a comment.
std::vector<Token> DefReader::split(const std::string &line) const
{
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // The file is read in binary mode, so a line that ends in CR LF still carries its '\r'
        // here.
        if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++i;
        } else if (c == ';') {
            break;
        } else if (c == '=') {
            tokens.push_back({Token::Equals, "="});
            ++i;
        } else if (c == '@') {
            tokens.push_back({Token::At, "@"});
            ++i;
        } else if (c == '\'' || c == '"') {
            std::string text;
            ++i;
            for (;;) {
                if (i >= line.size())
                    fail("the text has no closing " + std::string(1, c));
                if (line[i] == c) {
                    // A doubled quote adds one and the text goes on: 'it''s' gives it's. The other
                    // kind of quote needs no doubling, as it falls through to the plain append.
                    if (i + 1 < line.size() && line[i + 1] == c) {
                        text += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += line[i++];
            }
            tokens.push_back({Token::Text, text});
        } else {
            size_t start = i;
            // A word ends at any separator, so Foo=Bar@3 gives five tokens without a space in it.
            // A dot is no separator, which keeps USER.5 in one word for import_entry.
            while (i < line.size() &&
                   std::string_view(" \t\r\f\v;=@'\"").find(line[i]) == std::string_view::npos)
                ++i;
            tokens.push_back({Token::Word, line.substr(start, i - start)});
        }
    }
    return tokens;
}

int DefReader::number(const std::string &text, long low, long high, const char *what) const
{
    long value = 0;
    size_t used = 0;
    try {
        // Base 0 takes the C prefixes: 0x10 is 16 and 010 is 8. Text without digits, or a value
        // too big for long, throws and ends up as "not a number".
        value = std::stol(text, &used, 0);
    } catch (const std::exception &) {
        used = 0;
    }
    // Trailing characters count as a fault too: for "12ab" stol stops after 2 of 4 characters.
    if (used == 0 || used != text.size())
        fail(std::string(what) + " is not a number: \"" + text + "\"");
    if (value < low || value > high)
        fail(std::string(what) + " " + text + " is out of range (" + std::to_string(low) + " to " +
             std::to_string(high) + ")");
    return static_cast<int>(value);
}

// The result refers into tokens, so it is valid only while that vector stays unchanged.
const std::string &DefReader::word(const std::vector<Token> &tokens, size_t i,
                                   const char *what) const
{
    if (i >= tokens.size() || tokens[i].kind != Token::Word)
        fail(std::string("expected ") + what);
    return tokens[i].text;
}

ModuleDefinition DefReader::read()
{
    std::ifstream in(file_, std::ios::binary);
    if (!in)
        throw Error(file_, 0, "cannot open the module definition");
    std::string line;
    while (std::getline(in, line)) {
        // Counted before the line is split, so that faults found by split name the right line, and
        // blank lines count as well.
        ++line_;
        std::vector<Token> tokens = split(line);
        if (!tokens.empty())
            statement(tokens);
    }
    // The faults from here on belong to no line, or bring their own as the ordinal check does.
    line_ = 0;
    if (!named_)
        fail("no LIBRARY or NAME statement");

    // Exports without an ordinal get the lowest ones still free, in order.
    std::set<int> used;
    for (const Export &e : def_.exports) {
        if (e.ordinal != 0)
            used.insert(e.ordinal);
    }
    int next = 1;
    for (Export &e : def_.exports) {
        if (e.ordinal != 0)
            continue;
        while (used.count(next))
            ++next;
        if (next > 65535)
            throw Error(file_, e.line, "no ordinal left for " + e.name);
        e.ordinal = next;
        used.insert(next);
    }
    // Without SINGLE, MULTIPLE or NONE on a DATA line, a library gets single data and a program
    // does not. This waits for the end because DATA may come before LIBRARY or NAME.
    if (!def_.single_data)
        def_.single_data = def_.library;
    return def_;
}

void DefReader::statement(std::vector<Token> &tokens)
{
    // A quoted first token gives an empty keyword, so it matches no statement and goes to the open
    // section.
    std::string keyword = tokens[0].kind == Token::Word ? upper(tokens[0].text) : "";
    auto rest_is_empty = [&](size_t from) {
        if (tokens.size() > from)
            fail("unexpected \"" + tokens[from].text + "\" after " + keyword);
    };
    if (keyword == "EXPORTS" || keyword == "IMPORTS") {
        section_ = keyword == "EXPORTS" ? Exports : Imports;
        // Dropping the keyword leaves the entry at index 0, where the entry parsers expect it. The
        // rest of the chain is skipped, so the entry's name is not tested as a keyword here; on a
        // line of its own it would be.
        tokens.erase(tokens.begin());
        if (tokens.empty())
            return;
        keyword.clear();  // an entry on the same line
    } else if (keyword == "LIBRARY" || keyword == "NAME") {
        if (named_)
            fail("a second LIBRARY or NAME statement");
        const std::string &name = word(tokens, 1, "the module name");
        if (!is_module_name(name))
            fail("\"" + name + "\" is not a module name");
        def_.module_name = name;
        def_.library = keyword == "LIBRARY";
        named_ = true;
        section_ = None;
        return;  // words after the name (WINDOWAPI, INITINSTANCE) change nothing here
    } else if (keyword == "DESCRIPTION") {
        if (tokens.size() < 2 || tokens[1].kind != Token::Text)
            fail("DESCRIPTION needs a quoted text");
        rest_is_empty(2);
        def_.description = tokens[1].text;
        section_ = None;
        return;
    } else if (keyword == "EXETYPE") {
        if (tokens.size() < 2)
            fail("EXETYPE needs a value, such as WINDOWS 3.10");
        std::string value;
        // Joins the tokens with single spaces, whatever spacing the file had.
        for (size_t i = 1; i < tokens.size(); ++i)
            value += (i > 1 ? " " : "") + tokens[i].text;
        def_.exetype = value;
        section_ = None;
        return;
    } else if (keyword == "CODE" || keyword == "DATA") {
        static const std::set<std::string> known = {
            "PRELOAD",       "LOADONCALL", "MOVEABLE",    "MOVABLE",     "FIXED",
            "DISCARDABLE",   "PURE",       "IMPURE",      "SHARED",      "NONSHARED",
            "READONLY",      "READWRITE",  "EXECUTEONLY", "EXECUTEREAD", "CONFORMING",
            "NONCONFORMING", "SINGLE",     "MULTIPLE",    "NONE"};
        for (size_t i = 1; i < tokens.size(); ++i) {
            std::string option = upper(tokens[i].text);
            if (tokens[i].kind != Token::Word || !known.count(option))
                fail("unknown " + keyword + " option \"" + tokens[i].text + "\"");
            // Only these three options are stored; the others are checked for spelling and
            // dropped. SINGLE and NONE both set single_data to true, MULTIPLE sets it to false,
            // and the last one given wins.
            bool data_instance = option == "SINGLE" || option == "MULTIPLE" || option == "NONE";
            if (data_instance && keyword == "CODE")
                fail(option + " is a DATA option");
            if (data_instance)
                def_.single_data = option != "MULTIPLE";
        }
        section_ = None;
        return;
    } else if (keyword == "HEAPSIZE" || keyword == "STACKSIZE") {
        // STACKSIZE goes through the same checks, but its value is not kept.
        int n = number(word(tokens, 1, "a size"), 0, 65535, keyword.c_str());
        rest_is_empty(2);
        if (keyword == "HEAPSIZE")
            def_.heap_size = n;
        section_ = None;
        return;
    } else if (keyword == "STUB") {
        if (tokens.size() < 2 || tokens[1].kind != Token::Text)
            fail("STUB needs a quoted file name");
        rest_is_empty(2);
        section_ = None;
        return;
    }

    // Reached by lines that start with no keyword, and by an entry that shares its line with
    // EXPORTS or IMPORTS.
    switch (section_) {
    case Exports:
        export_entry(tokens);
        break;
    case Imports:
        import_entry(tokens);
        break;
    case None:
        fail("unknown statement \"" + tokens[0].text + "\"");
    }
}

// NAME[=internal] [@n] [RESIDENTNAME] [NODATA]
void DefReader::export_entry(const std::vector<Token> &tokens)
{
    Export e;
    e.line = line_;
    e.name = word(tokens, 0, "an export name");
    if (!is_symbol(e.name))
        fail("\"" + e.name + "\" is not an export name");
    // Without "=internal" the routine has the exported name itself.
    e.symbol = e.name;
    // i is the next unread token. For Foo=Bar @3 NODATA it goes from 1 to 3 past the routine, then
    // to 5 past the ordinal, where the options start.
    size_t i = 1;
    if (i < tokens.size() && tokens[i].kind == Token::Equals) {
        e.symbol = word(tokens, i + 1, "the routine's name after '='");
        if (!is_symbol(e.symbol))
            fail("\"" + e.symbol + "\" is not a routine name");
        i += 2;
    }
    if (i < tokens.size() && tokens[i].kind == Token::At) {
        // The lower limit of 1 keeps 0 free to mean "not given", which read relies on when it
        // assigns ordinals.
        e.ordinal = number(word(tokens, i + 1, "an ordinal after '@'"), 1, 65535, "the ordinal");
        i += 2;
    } else {
        e.resident = true;  // a name exported without an ordinal stays resident
    }
    for (; i < tokens.size(); ++i) {
        std::string option = tokens[i].kind == Token::Word ? upper(tokens[i].text) : "";
        if (option == "RESIDENTNAME")
            e.resident = true;
        else if (option != "NODATA")
            fail("unexpected \"" + tokens[i].text + "\" in the export of " + e.name);
    }
    // Names are compared without regard to case, so Foo and FOO clash. Ordinals are compared only
    // when this entry has one, as those still at 0 are not yet assigned.
    for (const Export &other : def_.exports) {
        if (upper(other.name) == upper(e.name))
            fail("the export " + e.name + " is declared twice (first on line " +
                 std::to_string(other.line) + ")");
        if (e.ordinal != 0 && other.ordinal == e.ordinal)
            fail("the ordinal @" + std::to_string(e.ordinal) + " of " + e.name + " is taken by " +
                 other.name);
    }
    def_.exports.push_back(e);
}

// internal=MODULE.n, internal=MODULE.NAME or MODULE.NAME
void DefReader::import_entry(const std::vector<Token> &tokens)
{
    Import imp;
    std::string target = word(tokens, 0, "an import");
    size_t i = 1;
    if (i < tokens.size() && tokens[i].kind == Token::Equals) {
        // With an '=' the first word is the local pointer's name and the target follows; without
        // it the first word is the target.
        imp.symbol = target;
        target = word(tokens, i + 1, "MODULE.ordinal or MODULE.NAME after '='");
        i += 2;
    }
    if (i < tokens.size())
        fail("unexpected \"" + tokens[i].text + "\" in an import");
    // KERNEL.GetVersion splits into module KERNEL and entry GetVersion.
    size_t dot = target.find('.');
    if (dot == std::string::npos)
        fail("the import \"" + target + "\" names no module (MODULE.ordinal or MODULE.NAME)");
    imp.module = target.substr(0, dot);
    std::string entry = target.substr(dot + 1);
    if (!is_module_name(imp.module))
        fail("\"" + imp.module + "\" is not a module name");
    // A leading digit commits the entry to being an ordinal, so 5abc is reported as a bad number
    // and not tried as a name.
    if (!entry.empty() && entry[0] >= '0' && entry[0] <= '9') {
        imp.ordinal = number(entry, 1, 65535, "the import ordinal");
    } else if (is_symbol(entry)) {
        imp.name = entry;
    } else {
        fail("\"" + entry + "\" is neither an ordinal nor an export name");
    }
    // An import by name can lend its name to the pointer. One by ordinal cannot, so a bare USER.5
    // is refused just below while Beep=USER.5 passes.
    if (imp.symbol.empty())
        imp.symbol = imp.name.empty() ? "" : imp.name;
    if (!is_symbol(imp.symbol))
        fail("the import " + target + " needs the name of the module's pointer (name=" + target +
             ")");
    // Only the pointer's name must be unique, compared with case; two pointers may refer to the
    // same entry.
    for (const Import &other : def_.imports) {
        if (other.symbol == imp.symbol)
            fail("the pointer " + imp.symbol + " is imported twice");
    }
    def_.imports.push_back(imp);
}

}  // namespace

ModuleDefinition read_module_definition(const std::filesystem::path &file)
{
    return DefReader(file).read();
}

}  // namespace win16rc
