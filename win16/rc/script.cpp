// The resource script.  The language is the resource compiler's of the
// platform, in the part that modules use: DIALOG templates with their
// options and controls, ICON resources, #include and #define for the
// constants, C comments.
#include "script.h"

#include "icon.h"

#include <cctype>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace win16rc {

namespace {

// The parser looks one token ahead, so a token carries what is still needed once the lexer has
// moved on: its kind, its characters and the line it began on, which error messages quote.
struct Token {
    enum Kind { End, Name, Number, Text, Punct } kind = End;
    std::string text;     // the name, the text (escapes resolved) or the punctuation
    // From 0 to 0xFFFFFFFF as the lexer gives it. A sign is a token of its own, so -5 arrives as
    // "-" and then 5.
    long long value = 0;  // of a number
    int line = 0;
};

// Plain ASCII ranges instead of isalpha: the result does not hang on the locale, and a negative
// char from an accented letter is simply no match.
bool is_name_start(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool is_name_char(char c)
{
    return is_name_start(c) || (c >= '0' && c <= '9');
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Changes ASCII letters and leaves other bytes as they are. Keywords, resource types and resource
// names are compared through this, which makes them independent of case.
std::string upper(std::string s)
{
    for (char &c : s) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

// `shown` and `line` say where the error is reported, which need not be the file being opened.
// Binary mode keeps \r in the text, so the lexer treats it as a blank and scan_header strips it.
// An empty file gives an empty string.
std::string read_file(const std::filesystem::path &path, const std::string &shown, int line,
                      const std::string &what)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Error(shown, line, "cannot open " + what + " " + path.string());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Splits a text into tokens; comments and line ends are blanks.  Lines that
// begin with '#' go to `directive` when one is given.
class Lexer {
public:
    // first_line lets a lexer start in the middle of a file: a constant's value is read by a lexer
    // of its own that begins at the line of its #define, so errors inside the value point there.
    Lexer(std::string text, std::string file, int first_line = 1)
        : text_(std::move(text)), file_(std::move(file)), line_(first_line)
    {
    }

    // Called with a directive line (without '#', continuations joined) and
    // its line number.
    std::function<void(const std::string &, int)> directive;
    // While true, everything but directives is skipped.
    std::function<bool()> skipping;

    // Reading a token also runs the directives that stand before it, so a #define takes effect as
    // soon as the token after it has been fetched. At the end of the text it keeps returning End.
    Token next();
    // The characters from here to the next blank: the rest of a file name
    // written without quotes (quorvel.ico), after its first token.
    std::string rest_of_word()
    {
        // Starts right behind the last token handed out, so it must be called before the next call
        // of next(). It moves the position as well, and the characters it returns are not seen as
        // tokens again.
        size_t start = pos_;
        while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_])))
            ++pos_;
        return text_.substr(start, pos_ - start);
    }
    const std::string &file() const { return file_; }

private:
    [[noreturn]] void fail(int line, const std::string &m) const { throw Error(file_, line, m); }
    bool at_line_start() const;
    std::string directive_line();
    void skip_blanks();
    Token text_token();

    std::string text_;
    std::string file_;
    int line_;
    size_t pos_ = 0;
};

// Looks back from the position: nothing but blanks may stand between it and the line end or the
// start of the text. A '#' behind a token or a comment is therefore no directive.
bool Lexer::at_line_start() const
{
    for (size_t i = pos_; i > 0; --i) {
        char c = text_[i - 1];
        if (c == '\n')
            return true;
        if (c != ' ' && c != '\t' && c != '\r')
            return false;
    }
    return true;
}

// Stops in front of the line end without taking it, so that skip_blanks counts that line. Line
// ends inside continuations are counted here, since they are consumed here.
std::string Lexer::directive_line()
{
    std::string out;
    ++pos_;  // '#'
    while (pos_ < text_.size() && text_[pos_] != '\n') {
        if (text_[pos_] == '\\' && pos_ + 1 < text_.size() &&
            (text_[pos_ + 1] == '\n' ||
             (text_[pos_ + 1] == '\r' && pos_ + 2 < text_.size() && text_[pos_ + 2] == '\n'))) {
            // A continuation is a backslash with \n (2 characters) or with \r\n (3 characters). A
            // blank takes its place, so words on both sides stay apart.
            pos_ += text_[pos_ + 1] == '\r' ? 3 : 2;
            ++line_;
            out += ' ';
            continue;
        }
        out += text_[pos_++];
    }
    return out;
}

void Lexer::skip_blanks()
{
    for (;;) {
        if (pos_ >= text_.size())
            return;
        char c = text_[pos_];
        if (c == '\n') {
            ++line_;
            ++pos_;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++pos_;
        } else if (c == '#' && at_line_start()) {
            // Directives are tested before `skipping`, or the #else and #endif that finish a
            // left-out part would be skipped with it. The line is saved first because
            // directive_line moves line_ on when the directive has continuations.
            int line = line_;
            std::string d = directive_line();
            if (directive)
                directive(d, line);
        } else if (skipping && skipping()) {
            // Drops the rest of the line but not its line end, which the first branch then takes
            // and counts. The next line is thus looked at afresh for a '#'.
            while (pos_ < text_.size() && text_[pos_] != '\n')
                ++pos_;
        } else if (text_.compare(pos_, 2, "//") == 0) {
            while (pos_ < text_.size() && text_[pos_] != '\n')
                ++pos_;
        } else if (text_.compare(pos_, 2, "/*") == 0) {
            // The starting line is what an unclosed comment is reported on; the end of the file
            // would tell the reader nothing.
            int start = line_;
            size_t end = text_.find("*/", pos_ + 2);
            if (end == std::string::npos)
                fail(start, "the comment has no end (*/)");
            // The comment is jumped over in one step, so its line ends are counted here to keep
            // later line numbers right.
            for (size_t i = pos_; i < end; ++i)
                line_ += text_[i] == '\n';
            pos_ = end + 2;
        } else {
            return;
        }
    }
}

// "..." with "" and \" for a quote, \\ \n \t \r \a, octal \ooo and \xhh.
Token Lexer::text_token()
{
    // The token keeps the line of the opening quote, and a missing closing quote is reported
    // there.
    Token t{Token::Text, "", 0, line_};
    ++pos_;
    for (;;) {
        // A bare line end inside a text is refused, so a forgotten quote is caught on its own line
        // instead of swallowing the statements that follow.
        if (pos_ >= text_.size() || text_[pos_] == '\n')
            fail(t.line, "the text has no closing quote");
        char c = text_[pos_++];
        if (c == '"') {
            // A doubled quote stands for one and the text goes on: "a ""b"" c" gives a "b" c. A
            // quote followed by anything else ends the text, so "" alone is an empty text.
            if (pos_ < text_.size() && text_[pos_] == '"') {
                t.text += '"';
                ++pos_;
                continue;
            }
            return t;
        }
        // A backslash as the very last character of the file is taken as it is; the next turn of
        // the loop then reports the missing quote.
        if (c != '\\' || pos_ >= text_.size()) {
            t.text += c;
            continue;
        }
        char e = text_[pos_++];
        if (e == '\n')
            ++line_;  // kept in the text with its backslash, but a line all the same
        switch (e) {
        case '"':
            t.text += '"';
            break;
        case '\\':
            t.text += '\\';
            break;
        case 'n':
            t.text += '\n';
            break;
        case 't':
            t.text += '\t';
            break;
        case 'r':
            t.text += '\r';
            break;
        case 'a':
            t.text += '\a';
            break;
        case 'x': {
            int v = 0, n = 0;
            // At most two digits are taken, so \x41B is the character 0x41 followed by the letter
            // B. Setting bit 0x20 turns A-F into a-f: for \x4F the value is 4 * 16 + 15 = 79.
            while (n < 2 && pos_ < text_.size() &&
                   std::isxdigit(static_cast<unsigned char>(text_[pos_]))) {
                char h = text_[pos_++];
                v = v * 16 + (is_digit(h) ? h - '0' : (h | 0x20) - 'a' + 10);
                ++n;
            }
            if (n == 0)
                fail(line_, "\\x needs a hexadecimal digit");
            t.text += static_cast<char>(v);
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                // The first digit is already in e, so up to two more follow: \101 gives 1, then 8,
                // then 65. A digit 8 or 9 ends the escape and belongs to the text.
                int v = e - '0', n = 1;
                while (n < 3 && pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '7') {
                    v = v * 8 + (text_[pos_++] - '0');
                    ++n;
                }
                t.text += static_cast<char>(v);
            } else {
                t.text += '\\';  // an unknown escape stays as written
                t.text += e;
            }
        }
    }
}

// The first character decides the kind of token. Whatever fits none of the kinds, such as a full
// stop outside quotes, is an error here, which is why file names without quotes need rest_of_word.
Token Lexer::next()
{
    skip_blanks();
    if (pos_ >= text_.size())
        return Token{Token::End, "", 0, line_};
    char c = text_[pos_];
    if (c == '"')
        return text_token();
    if (is_digit(c)) {
        Token t{Token::Number, "", 0, line_};
        size_t start = pos_;
        // Takes letters and underscores along with the digits, so that 12abc is refused as a whole
        // instead of being split into 12 and the name abc.
        while (pos_ < text_.size() && is_name_char(text_[pos_]))
            ++pos_;
        t.text = text_.substr(start, pos_ - start);
        std::string digits = t.text;
        // Drops the suffixes that C constants in headers carry: 0x20UL is read as 0x20. The
        // token's text keeps them.
        while (!digits.empty() &&
               std::string_view("lLuU").find(digits.back()) != std::string_view::npos)
            digits.pop_back();
        int base = 10;
        size_t from = 0;
        // Needs at least one character after the x. A lone "0x" stays in base 10, where the x is
        // no digit and the number is refused.
        if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
            base = 16;
            from = 2;
        }
        if (digits.size() == from)
            fail(t.line, "\"" + t.text + "\" is not a number");
        unsigned long long v = 0;
        for (size_t i = from; i < digits.size(); ++i) {
            char d = digits[i];
            int k = is_digit(d) ? d - '0'
                    : (base == 16 && std::isxdigit(static_cast<unsigned char>(d)))
                        ? (d | 0x20) - 'a' + 10
                        : -1;
            if (k < 0)
                fail(t.line, "\"" + t.text + "\" is not a number");
            // Checked after each digit: v is at most 0xFFFFFFFF before the step, so v * 16 + 15
            // cannot overflow 64 bits however long the number is. 0xFFFFFFFF passes, 0x100000000
            // does not.
            v = v * base + k;
            if (v > 0xFFFFFFFFull)
                fail(t.line, "the number " + t.text + " does not fit 32 bits");
        }
        t.value = static_cast<long long>(v);
        return t;
    }
    if (is_name_start(c)) {
        Token t{Token::Name, "", 0, line_};
        size_t start = pos_;
        while (pos_ < text_.size() && is_name_char(text_[pos_]))
            ++pos_;
        t.text = text_.substr(start, pos_ - start);
        return t;
    }
    // Holds marks that no statement uses, such as * and <. They become tokens so that the parser
    // can refuse them in its own words, naming the constant or statement they stand in.
    if (std::string_view(",|&+-~(){}*/<>^!").find(c) != std::string_view::npos) {
        ++pos_;
        return Token{Token::Punct, std::string(1, c), 0, line_};
    }
    fail(line_, std::string("unexpected character '") + c + "'");
}

// A constant is kept as the text behind its name and worked out at each use. It may therefore
// refer to names that are defined later, and an empty or non-numeric body does no harm until
// something asks for its value. file and line are for messages about that body.
struct Define {
    std::string body;
    std::string file;
    int line;
};

// A recursive descent parser over one lexer. tok_ is the token not yet dealt with: a method finds
// its first token there and leaves the first one that is not its own. Directives do not pass
// through the grammar; the lexer hands them to rc_directive while it looks for the next token, and
// that fills defines_ and conditions_, which the expressions and the lexer read back. Finished
// dialogs and icons gather in script_. The first error ends the reading by exception.
class ScriptReader {
public:
    ScriptReader(const std::filesystem::path &file, const std::vector<std::filesystem::path> &dirs)
        : path_(file),
          dirs_(dirs),
          lexer_(read_file(file, file.string(), 0, "the resource script"), file.string())
    {
        // Both callbacks hold `this`, so a reader must stay where it was built; a copy's lexer
        // would still call the reader it was copied from. They first run when read() fetches a
        // token, after all members exist.
        lexer_.directive = [this](const std::string &d, int line) { rc_directive(d, line); };
        lexer_.skipping = [this] { return skipping(); };
    }

    ResourceScript read();

private:
    [[noreturn]] void fail(const std::string &m) const { throw Error(lexer_.file(), tok_.line, m); }
    // For a line that was saved earlier: by the time a problem is known, tok_ may already stand on
    // a later line, which is what fail() would report.
    [[noreturn]] void fail_at(int line, const std::string &m) const
    {
        throw Error(lexer_.file(), line, m);
    }

    // The preprocessor's part.
    void rc_directive(const std::string &d, int line);
    void include(const std::string &name, bool quoted, int line);
    void scan_header(const std::filesystem::path &file, int depth);
    void add_define(const std::string &rest, const std::string &file, int line);
    bool skipping() const;

    // Expressions.
    void advance()
    {
        last_line_ = tok_.line;
        tok_ = lexer_.next();
    }
    bool is_punct(const char *p) const { return tok_.kind == Token::Punct && tok_.text == p; }
    // k must be given in capitals, since the token is raised to capitals before the comparison. A
    // text in quotes is of another kind and does not count as a keyword.
    bool is_keyword(const char *k) const
    {
        return tok_.kind == Token::Name && upper(tok_.text) == k;
    }
    void expect(const char *p);
    long long expr();
    long long or_expr(Lexer &lx, Token &t);
    long long primary_value(Lexer &lx, Token &t);
    long long constant(const std::string &name, int line);
    long long define_value(const std::string &name, int line);
    int number(const char *what, long long low, long long high);
    uint32_t style(uint32_t defaults);

    // The statements.
    ResourceName resource_name();
    void skip_load_options();
    void icon(ResourceName name);
    void dialog(ResourceName name);
    void control(Dialog &d);
    std::string control_text();
    int control_id();
    std::filesystem::path find_file(const std::string &name, bool script_folder_first) const;

    std::filesystem::path path_;
    std::vector<std::filesystem::path> dirs_;
    Lexer lexer_;
    Token tok_;
    int last_line_ = 0;  // of the token before tok_
    // Constants of the script and of its included headers share this one table.
    std::map<std::string, Define> defines_;
    // Names whose values are being worked out right now; meeting one of them again means a circle.
    std::set<std::string> expanding_;
    int depth_ = 0;  // of expressions being read
    // Normalised paths of headers already scanned, so that a header reached by several ways is
    // read once and circular includes come to an end.
    std::set<std::filesystem::path> included_;
    std::vector<std::pair<bool, bool>> conditions_;  // (active, else seen)
    // Keys such as DIALOG:#101 or ICON:MAIN, with type and name in capitals.
    std::set<std::string> names_;                    // resources defined so far
    ResourceScript script_;
};

// One inactive condition at any level is enough. An #ifdef nested in a left-out part is still
// pushed, so that its #endif takes away its own entry and not the outer one; whatever it says, the
// outer entry keeps the part left out.
bool ScriptReader::skipping() const
{
    for (const auto &[active, seen_else] : conditions_) {
        if (!active)
            return true;
    }
    return false;
}

// Returns an empty path when nothing is found, and the caller decides whether that is an error.
// Folders are tried in order and the first hit wins. The error_code form keeps an unreadable
// folder from throwing.
std::filesystem::path ScriptReader::find_file(const std::string &name,
                                              bool script_folder_first) const
{
    std::filesystem::path p(name);
    std::error_code ec;
    if (p.is_absolute())
        return std::filesystem::is_regular_file(p, ec) ? p : std::filesystem::path();
    std::vector<std::filesystem::path> where;
    if (script_folder_first)
        where.push_back(path_.parent_path());
    where.insert(where.end(), dirs_.begin(), dirs_.end());
    for (const auto &dir : where) {
        if (std::filesystem::is_regular_file(dir / p, ec))
            return dir / p;
    }
    return {};
}

void ScriptReader::rc_directive(const std::string &d, int line)
{
    // The word is read past leading blanks, so "# define" works like "#define". What follows is
    // trimmed at both ends, since the conditions and #undef look it up as a name exactly as it
    // stands.
    std::istringstream in(d);
    std::string word;
    in >> word;
    std::string rest;
    std::getline(in, rest);
    size_t first = rest.find_first_not_of(" \t");
    rest = first == std::string::npos ? "" : rest.substr(first);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r'))
        rest.pop_back();

    if (word == "ifdef" || word == "ifndef") {
        // Only the presence of the name counts, not its value; a constant with an empty body is
        // defined.
        bool defined = defines_.count(rest) != 0;
        conditions_.push_back({word == "ifdef" ? defined : !defined, false});
        return;
    }
    if (word == "else") {
        if (conditions_.empty() || conditions_.back().second)
            fail_at(line, "#else without #ifdef");
        // Turns the condition round and marks its #else as seen, so a second #else for the same
        // #ifdef is refused.
        conditions_.back() = {!conditions_.back().first, true};
        return;
    }
    if (word == "endif") {
        if (conditions_.empty())
            fail_at(line, "#endif without #ifdef");
        conditions_.pop_back();
        return;
    }
    // Stands behind the conditionals, which must be followed even in a left-out part, and before
    // everything that would change the constants or read a file.
    if (skipping())
        return;
    if (word == "include") {
        if (rest.size() >= 2 && rest.front() == '<' && rest.back() == '>')
            include(rest.substr(1, rest.size() - 2), false, line);
        else if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"')
            include(rest.substr(1, rest.size() - 2), true, line);
        else
            fail_at(line, "#include needs <file> or \"file\"");
    } else if (word == "define") {
        add_define(rest, lexer_.file(), line);
    } else if (word == "undef") {
        defines_.erase(rest);
    } else if (word == "pragma" || word.empty()) {
        // nothing to do
    } else {
        fail_at(line, "the directive #" + word + " is not supported");
    }
}

// The quoted form looks in the script's own folder before the include folders; the form with <>
// uses the include folders alone. Unlike an include inside a header, one that is missing here is
// an error.
void ScriptReader::include(const std::string &name, bool quoted, int line)
{
    std::filesystem::path found = find_file(name, quoted);
    if (found.empty())
        fail_at(line, "cannot find the include file " + name + " (give its folder with -I)");
    scan_header(found, 0);
}

// An included file gives its simple "#define NAME value" lines; the rest of
// it (declarations, conditions) is C that the resource compiler passes by.
void ScriptReader::scan_header(const std::filesystem::path &file, int depth)
{
    std::error_code ec;
    std::filesystem::path key = std::filesystem::weakly_canonical(file, ec);
    // The path is entered before the file is read, so a header that includes itself returns here
    // at once. The depth limit bounds the recursion through long chains of different headers.
    if (!included_.insert(key).second || depth > 16)
        return;
    std::string text = read_file(file, file.string(), 0, "the include file");
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // The line where the directive starts; `number` runs on over its continuations.
        int first = number;
        // Removes \r first, so that a backslash before \r\n is seen as the last character. The
        // joined line goes through the loop again and may itself be continued.
        while (!line.empty() && (line.back() == '\\' || line.back() == '\r')) {
            if (line.back() == '\r') {
                line.pop_back();
                continue;
            }
            line.pop_back();
            std::string more;
            if (!std::getline(in, more))
                break;
            ++number;
            line += " " + more;
        }
        size_t hash = line.find_first_not_of(" \t");
        if (hash == std::string::npos || line[hash] != '#')
            continue;
        std::istringstream d(line.substr(hash + 1));
        std::string word;
        d >> word;
        std::string rest;
        std::getline(d, rest);
        if (word == "define") {
            add_define(rest, file.string(), first);
        } else if (word == "include") {
            size_t open = rest.find_first_of("<\"");
            // Takes what stands between the first opening mark and the next closing one. The
            // search starts behind the opening mark, because a quote is both.
            size_t close = open == std::string::npos ? open : rest.find_first_of(">\"", open + 1);
            if (close != std::string::npos) {
                std::filesystem::path nested =
                    find_file(rest.substr(open + 1, close - open - 1), false);
                if (!nested.empty())  // a system header: nothing for us in it
                    scan_header(nested, depth + 1);
            }
        }
    }
}

void ScriptReader::add_define(const std::string &rest, const std::string &file, int line)
{
    size_t start = rest.find_first_not_of(" \t");
    if (start == std::string::npos || !is_name_start(rest[start]))
        throw Error(file, line, "#define needs a name");
    size_t end = start;
    while (end < rest.size() && is_name_char(rest[end]))
        ++end;
    if (end < rest.size() && rest[end] == '(')
        return;  // a macro with parameters is no constant
    // A later definition of the same name replaces the earlier one. The body is stored with its
    // comments, which the lexer passes over when the value is read.
    defines_[rest.substr(start, end - start)] = Define{rest.substr(end), file, line};
}

void ScriptReader::expect(const char *p)
{
    // Told on the line of what came before: that is where the mark is missing.
    if (!is_punct(p))
        fail_at(last_line_ ? last_line_ : tok_.line,
                std::string("expected '") + p + "'" +
                    (tok_.kind == Token::End ? " before the end of the file"
                                             : " before \"" + tok_.text + "\""));
    advance();
}

// Reads the body with its own lexer, which has no callbacks, so defines_ cannot change under `it`
// and `d` during the work. Names in the body come back here through primary_value.
long long ScriptReader::define_value(const std::string &name, int line)
{
    auto it = defines_.find(name);
    if (it == defines_.end())
        fail_at(line, "unknown name " + name);
    // With A defined as B and B as A, the use of A enters A, then B, and the second A fails here.
    // The name is taken out again when its value is known, so A + A is no circle.
    if (!expanding_.insert(name).second)
        fail_at(line, "the constant " + name + " is defined by itself");
    const Define &d = it->second;
    Lexer lx(d.body, d.file, d.line);
    Token t = lx.next();
    if (t.kind == Token::End)
        throw Error(d.file, d.line, "the constant " + name + " has no value");
    long long v = 0;
    try {
        v = or_expr(lx, t);
    } catch (const Error &e) {
        // The inner message names the place in the body that failed; it is kept inside the new
        // one, which names the constant being used.
        expanding_.erase(name);
        throw Error(lexer_.file(), line,
                    "cannot use the value of " + name + ": " + std::string(e.what()));
    }
    // The expression must use up the whole body. For a body of 1 << 3, or_expr stops at the first
    // <; without this test the constant would quietly be 1.
    if (t.kind != Token::End) {
        expanding_.erase(name);
        fail_at(line, "cannot use the value of " + name + " (" + d.file + ":" +
                          std::to_string(d.line) + ") as a number");
    }
    expanding_.erase(name);
    return v;
}

// A constant that a statement's defaults need, from windows.h.
long long ScriptReader::constant(const std::string &name, int line)
{
    // Tested apart from define_value so that a script without the header gets advice it can follow
    // instead of "unknown name" for a constant it does not mention itself.
    if (!defines_.count(name))
        fail_at(line, name + " is not defined: the script must #include <windows.h>");
    return define_value(name, line);
}

// | over & over + and - over unary - ~ ! and parentheses; names are
// constants.  Works on any lexer, so that a constant's value is read alike.
long long ScriptReader::or_expr(Lexer &lx, Token &t)
{
    auto punct = [&](const char *p) { return t.kind == Token::Punct && t.text == p; };
    std::function<long long()> additive, conjunction;
    additive = [&]() {
        long long v = primary_value(lx, t);
        while (punct("+") || punct("-")) {
            // The operator is noted before the next token is fetched, because t is overwritten by
            // it.
            bool plus = punct("+");
            t = lx.next();
            long long r = primary_value(lx, t);
            v = plus ? v + r : v - r;
        }
        return v;
    };
    // Operands of & are whole sums: 6 & 3 + 1 is 6 & 4, which is 4. Operands of | are whole
    // conjunctions: 1 | 6 & 3 is 1 | 2, which is 3.
    conjunction = [&]() {
        long long v = additive();
        while (punct("&")) {
            t = lx.next();
            v &= additive();
        }
        return v;
    };
    long long v = conjunction();
    while (punct("|")) {
        t = lx.next();
        v |= conjunction();
    }
    // Brings the result back to 32 bits. For -2 + 3 the first operand is 0xFFFFFFFE, the sum
    // 0x100000001, and the mask leaves 1.
    return v & 0xFFFFFFFFll;
}

long long ScriptReader::primary_value(Lexer &lx, Token &t)
{
    // Parentheses, signs and constants nest; a script that nests without
    // end is told so instead of running the stack out.
    struct Depth {
        // Counts in the constructor and back in the destructor, so the count is right again on
        // each return and also when an error is thrown. depth_ belongs to the reader, so nesting
        // through constants with their own lexers adds up too.
        int &n;
        explicit Depth(int &d) : n(++d) {}
        ~Depth() { --n; }
    } depth(depth_);
    if (depth_ > 200)
        throw Error(lx.file(), t.line, "the expression nests too deeply");
    // A copy, because t moves on to the next token before the value, text or line of this one is
    // used.
    Token here = t;
    if (t.kind == Token::Number) {
        t = lx.next();
        return here.value;
    }
    if (t.kind == Token::Name) {
        t = lx.next();
        return define_value(here.text, here.line);
    }
    if (t.kind == Token::Punct) {
        if (here.text == "(") {
            t = lx.next();
            long long v = or_expr(lx, t);
            if (t.kind != Token::Punct || t.text != ")")
                throw Error(lx.file(), t.line, "expected ')'");
            t = lx.next();
            return v;
        }
        if (here.text == "-" || here.text == "~" || here.text == "!") {
            // Signs bind tighter than the other operators and may follow one another. Results are
            // 32-bit patterns: -5 gives 0xFFFFFFFB, which number() turns back into -5; ! gives 0
            // or 1.
            t = lx.next();
            long long v = primary_value(lx, t);
            return here.text == "-"   ? (-v & 0xFFFFFFFFll)
                   : here.text == "~" ? (~v & 0xFFFFFFFFll)
                                      : !v;
        }
    }
    throw Error(lx.file(), here.line,
                here.kind == Token::End ? "expected a number before the end"
                                        : "expected a number, not \"" + here.text + "\"");
}

long long ScriptReader::expr()
{
    // Starts at tok_ and leaves in it the first token that does not belong to the expression, such
    // as the comma between coordinates.
    return or_expr(lexer_, tok_);
}

// A number in a statement: plain, or a 32-bit value that stands for a
// negative one (-1 as 0xFFFFFFFF).
int ScriptReader::number(const char *what, long long low, long long high)
{
    int line = tok_.line;
    long long v = expr();
    // Applies only above the allowed range: 0xFFFFFFFF minus 0x100000000 is -1, and the range test
    // then decides. A value such as 70000 is below 0x80000000 and is reported as it was written.
    if (v > high && v >= 0x80000000ll)
        v -= 0x100000000ll;
    if (v < low || v > high)
        fail_at(line, std::string(what) + " " + std::to_string(v) + " is out of range (" +
                          std::to_string(low) + " to " + std::to_string(high) + ")");
    return static_cast<int>(v);
}

// A style: the statement's default bits, each term ORed in, and NOT x
// taking the bits of x away.
uint32_t ScriptReader::style(uint32_t defaults)
{
    // With defaults 0x50000000, "NOT 0x10000000 | 0x00800000" first gives 0x40000000 and then
    // 0x40800000. Terms work from left to right, so a later NOT can take away bits that an earlier
    // term set.
    uint32_t v = defaults;
    for (;;) {
        bool negate = false;
        if (is_keyword("NOT")) {
            negate = true;
            advance();
        }
        // One term: everything up to the next | at this level.
        auto punct = [&](const char *p) { return tok_.kind == Token::Punct && tok_.text == p; };
        // Calls primary_value and not expr(), which would also take the | and the terms behind it;
        // a NOT would then reach over all of them instead of its own term.
        long long term = primary_value(lexer_, tok_);
        while (punct("&") || punct("+") || punct("-")) {
            std::string op = tok_.text;
            advance();
            long long r = primary_value(lexer_, tok_);
            term = op == "&" ? term & r : op == "+" ? term + r : term - r;
        }
        uint32_t bits = static_cast<uint32_t>(term & 0xFFFFFFFFll);
        v = negate ? v & ~bits : v | bits;
        if (!is_punct("|"))
            return v;
        advance();
    }
}

ResourceName ScriptReader::resource_name()
{
    // A name that is a known constant is worth its number; any other name is kept as text. The
    // #define must therefore come before the resource, or the same word names the resource by
    // text.
    ResourceName n;
    if (tok_.kind == Token::Number) {
        n.id = number("the resource number", 1, 65535);
    } else if (tok_.kind == Token::Name && defines_.count(tok_.text)) {
        n.id = number("the resource number", 1, 65535);
    } else if (tok_.kind == Token::Name || tok_.kind == Token::Text) {
        n.text = tok_.text;
        advance();
    } else {
        fail("expected a resource name or number");
    }
    return n;
}

void ScriptReader::skip_load_options()
{
    // These words are accepted and dropped; nothing of them reaches the result.
    static const std::set<std::string> options = {"PRELOAD",     "LOADONCALL", "FIXED", "MOVEABLE",
                                                  "DISCARDABLE", "PURE",       "IMPURE"};
    while (tok_.kind == Token::Name && options.count(upper(tok_.text)))
        advance();
}

void ScriptReader::icon(ResourceName name)
{
    if (tok_.kind != Token::Text && tok_.kind != Token::Name)
        fail("ICON needs the icon file's name");
    int line = tok_.line;
    std::string name_text = tok_.text;
    // Must happen before advance(): for quorvel.ico the token is "quorvel" and the lexer stands at
    // ".ico", where fetching another token would fail on the full stop.
    if (tok_.kind == Token::Name)
        name_text += lexer_.rest_of_word();
    std::filesystem::path file = find_file(name_text, true);
    if (file.empty())
        fail_at(line, "cannot find the icon file " + name_text);
    advance();
    Icon icon;
    icon.name = name;
    // An error in the icon file is reported on the script line that names the file, with the icon
    // reader's own message inside.
    try {
        read_icon_file(file, icon);
    } catch (const Error &e) {
        fail_at(line, e.what());
    }
    script_.icons.push_back(std::move(icon));
}

void ScriptReader::dialog(ResourceName name)
{
    Dialog d;
    int line = tok_.line;
    d.name = name;
    // The coordinates are full expressions, so constants and sums work here. Each call leaves tok_
    // on the comma that expect() then checks and passes.
    d.x = number("x", -32768, 32767);
    expect(",");
    d.y = number("y", -32768, 32767);
    expect(",");
    d.cx = number("the width", 0, 32767);
    expect(",");
    d.cy = number("the height", 0, 32767);

    bool styled = false;
    // Bits that CAPTION and FONT imply. They are gathered apart from d.style because the options
    // come in any order and a later STYLE assigns d.style anew; they are joined in after the loop.
    uint32_t extra = 0;
    for (;;) {
        if (is_keyword("STYLE")) {
            advance();
            d.style = style(0);
            styled = true;
        } else if (is_keyword("CAPTION")) {
            advance();
            if (tok_.kind != Token::Text)
                fail("CAPTION needs a text in quotes");
            d.caption = tok_.text;
            extra |= static_cast<uint32_t>(constant("WS_CAPTION", tok_.line));
            advance();
        } else if (is_keyword("FONT")) {
            advance();
            d.font_size = number("the font size", 1, 72);
            expect(",");
            if (tok_.kind != Token::Text)
                fail("FONT needs the font's name in quotes");
            d.font_name = tok_.text;
            extra |= static_cast<uint32_t>(constant("DS_SETFONT", tok_.line));
            advance();
        } else if (is_keyword("MENU") || is_keyword("CLASS")) {
            bool menu = is_keyword("MENU");
            advance();
            if (tok_.kind != Token::Text && tok_.kind != Token::Name && tok_.kind != Token::Number)
                fail(std::string(menu ? "MENU" : "CLASS") + " needs a name");
            (menu ? d.menu : d.class_name) = tok_.text;
            advance();
        } else if (is_keyword("BEGIN") || is_punct("{")) {
            break;
        } else {
            fail(tok_.kind == Token::End ? "the dialog has no BEGIN"
                                         : "unknown dialog option \"" + tok_.text + "\"");
        }
    }
    // The default holds only when there is no STYLE at all. STYLE 0 counts as given and adds none
    // of these bits.
    if (!styled) {
        d.style = static_cast<uint32_t>(constant("WS_POPUP", line) | constant("WS_BORDER", line) |
                                        constant("WS_SYSMENU", line));
    }
    d.style |= extra;

    // Remembers the form of the opening mark: a dialog opened with { is closed by } and one opened
    // with BEGIN by END. Mixed forms do not end it.
    bool brace = is_punct("{");
    advance();
    for (;;) {
        if (tok_.kind == Token::End)
            fail(std::string("the dialog has no ") + (brace ? "'}'" : "END"));
        if (brace ? is_punct("}") : is_keyword("END"))
            break;
        control(d);
    }
    advance();
    script_.dialogs.push_back(std::move(d));
}

std::string ScriptReader::control_text()
{
    std::string text;
    // A number is turned into "#" and its decimal value, so 0x10 becomes "#16".
    if (tok_.kind == Token::Text || tok_.kind == Token::Name)
        text = tok_.text;
    else if (tok_.kind == Token::Number)
        text = "#" + std::to_string(tok_.value);
    else
        fail("expected the control's text");
    advance();
    return text;
}

// Control ids are 16-bit: 65535 is -1.
int ScriptReader::control_id()
{
    int id = number("the control id", -32768, 65535);
    // Folds the upper half of the unsigned range onto the negative one, so that both spellings of
    // an id compare equal: 40000 becomes -25536.
    return id > 32767 ? id - 65536 : id;
}

void ScriptReader::control(Dialog &d)
{
    struct Shorthand {
        const char *keyword;
        const char *class_name;
        // Names and not values, because the values come from the headers that the script includes.
        // Unused places are null and are skipped when the style is built.
        const char *bits[3];  // constants of its default style
        bool has_text;
    };
    static const Shorthand shorthands[] = {
        {"LTEXT", "Static", {"SS_LEFT", "WS_GROUP"}, true},
        {"RTEXT", "Static", {"SS_RIGHT", "WS_GROUP"}, true},
        {"CTEXT", "Static", {"SS_CENTER", "WS_GROUP"}, true},
        {"PUSHBUTTON", "Button", {"BS_PUSHBUTTON", "WS_TABSTOP"}, true},
        {"DEFPUSHBUTTON", "Button", {"BS_DEFPUSHBUTTON", "WS_TABSTOP"}, true},
        {"CHECKBOX", "Button", {"BS_CHECKBOX", "WS_TABSTOP"}, true},
        {"AUTOCHECKBOX", "Button", {"BS_AUTOCHECKBOX", "WS_TABSTOP"}, true},
        {"RADIOBUTTON", "Button", {"BS_RADIOBUTTON"}, true},
        {"AUTORADIOBUTTON", "Button", {"BS_AUTORADIOBUTTON"}, true},
        {"GROUPBOX", "Button", {"BS_GROUPBOX"}, true},
        {"LISTBOX", "ListBox", {"LBS_NOTIFY", "WS_BORDER", "WS_VSCROLL"}, false},
        {"EDITTEXT", "Edit", {"ES_LEFT", "WS_BORDER", "WS_TABSTOP"}, false},
        {"ICON", "Static", {"SS_ICON"}, true},
    };
    if (tok_.kind != Token::Name)
        fail("expected a control statement, not \"" + tok_.text + "\"");
    int line = tok_.line;
    std::string keyword = upper(tok_.text);
    // Looked up before the statement is known, so any control needs these constants defined. Both
    // bits are in the default of all controls; a style can take one away, as in NOT WS_VISIBLE.
    uint32_t child =
        static_cast<uint32_t>(constant("WS_CHILD", line) | constant("WS_VISIBLE", line));
    Control c;
    advance();
    if (keyword == "CONTROL") {
        c.text = control_text();
        expect(",");
        c.id = control_id();
        expect(",");
        if (tok_.kind == Token::Text) {
            c.class_name = tok_.text;
        } else if (tok_.kind == Token::Name) {
            // A class without quotes must be one of these, in any case, and is stored in the
            // spelling given here. A class in quotes is taken as written, which is how a module
            // names its own.
            static const std::map<std::string, std::string> classes = {
                {"BUTTON", "Button"}, {"STATIC", "Static"},     {"LISTBOX", "ListBox"},
                {"EDIT", "Edit"},     {"COMBOBOX", "ComboBox"}, {"SCROLLBAR", "ScrollBar"}};
            auto it = classes.find(upper(tok_.text));
            if (it == classes.end())
                fail("unknown control class " + tok_.text + " (give it in quotes)");
            c.class_name = it->second;
        } else {
            fail("expected the control's class");
        }
        advance();
        expect(",");
        // CONTROL gives its style before the coordinates, and starts from the child bits alone: a
        // class gets no style of its own here, unlike with the short statements.
        c.style = style(child);
        expect(",");
    } else {
        const Shorthand *s = nullptr;
        for (const Shorthand &k : shorthands) {
            if (keyword == k.keyword)
                s = &k;
        }
        if (!s)
            fail_at(line, "unknown control statement " + keyword);
        c.class_name = s->class_name;
        uint32_t defaults = child;
        for (const char *bit : s->bits) {
            if (bit)
                defaults |= static_cast<uint32_t>(constant(bit, line));
        }
        c.style = defaults;
        if (s->has_text) {
            c.text = control_text();
            expect(",");
        }
        c.id = control_id();
        expect(",");
        // ICON may end after x and y, so it reads its own tail and returns. Width and height come
        // as a pair, and a style can follow only after them; otherwise the size stays as Control
        // sets it up.
        if (keyword == "ICON") {
            c.x = number("x", -32768, 32767);
            expect(",");
            c.y = number("y", -32768, 32767);
            if (is_punct(",")) {
                advance();
                c.cx = number("the width", 0, 32767);
                expect(",");
                c.cy = number("the height", 0, 32767);
                if (is_punct(",")) {
                    advance();
                    c.style = style(defaults);
                }
            }
            d.controls.push_back(c);
            return;
        }
    }
    c.x = number("x", -32768, 32767);
    expect(",");
    c.y = number("y", -32768, 32767);
    expect(",");
    c.cx = number("the width", 0, 32767);
    expect(",");
    c.cy = number("the height", 0, 32767);
    // The short statements may add a style at the end, which starts from their defaults: LTEXT
    // with NOT WS_GROUP keeps the child bits and SS_LEFT. CONTROL is left out because its style
    // has been read already.
    if (keyword != "CONTROL" && is_punct(",")) {
        advance();
        c.style = style(c.style);
    }
    d.controls.push_back(c);
}

ResourceScript ScriptReader::read()
{
    // Fetches the first token, which the loop and all methods expect to find in tok_. Directives
    // at the head of the script run inside this call.
    advance();
    while (tok_.kind != Token::End) {
        int line = tok_.line;
        ResourceName name = resource_name();
        if (tok_.kind != Token::Name)
            fail("expected a resource type (DIALOG, ICON) after the name");
        std::string type = upper(tok_.text);
        // The type is part of the key, so a dialog and an icon may share a name. A constant worth
        // 101 and a plain 101 give the same key, as do Main and MAIN.
        std::string key =
            type + ":" + (name.text.empty() ? "#" + std::to_string(name.id) : upper(name.text));
        if (type == "DIALOG" || type == "ICON") {
            if (!names_.insert(key).second)
                fail_at(line, "a second " + type + " resource with this name");
        }
        advance();
        skip_load_options();
        if (type == "ICON")
            icon(name);
        else if (type == "DIALOG")
            dialog(name);
        else
            fail_at(line, "the resource type " + type + " is not supported (DIALOG, ICON)");
    }
    // Can be told only at the end of the file. A part left out by an unclosed #ifdef runs to the
    // end, so the loop finishes normally and the condition is still on the stack.
    if (!conditions_.empty())
        fail("#ifdef without #endif");
    return script_;
}

}  // namespace

ResourceScript read_resource_script(const std::filesystem::path &file,
                                    const std::vector<std::filesystem::path> &include_dirs)
{
    // One reader serves one script: constants, conditions and names start empty with each call,
    // and nothing carries over to the next script.
    return ScriptReader(file, include_dirs).read();
}

}  // namespace win16rc
