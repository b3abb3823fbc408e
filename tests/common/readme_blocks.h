// The parts of the README that tests hold against what the program does: a
// block follows a marker line `<!-- check: NAME -->` and is either an
// indented code block (4 blanks) or a table (lines that begin with `|`).
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace readme {

inline std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// The lines of the block marked NAME, without their indent and with the
// blanks at their ends removed; empty when the README has no such block.
inline std::vector<std::string> block(const std::string &readme_path, const std::string &name)
{
    std::ifstream in(readme_path);
    std::stringstream all;
    all << in.rdbuf();
    const std::vector<std::string> lines = lines_of(all.str());
    const std::string marker = "<!-- check: " + name + " -->";
    size_t i = 0;
    while (i < lines.size() && lines[i] != marker)
        ++i;
    if (i == lines.size())
        return {};
    ++i;
    while (i < lines.size() && lines[i].empty())
        ++i;
    std::vector<std::string> out;
    const bool table = i < lines.size() && lines[i].starts_with("|");
    for (; i < lines.size(); ++i) {
        const std::string &l = lines[i];
        if (table ? !l.starts_with("|") : !(l.empty() || l.starts_with("    ")))
            break;
        std::string text = table || l.empty() ? l : l.substr(4);
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        out.push_back(text);
    }
    while (!out.empty() && out.back().empty())
        out.pop_back();
    return out;
}

// The lines joined, each ended by "\n": for messages that show a block
// whole, ready to paste.
inline std::string shown(const std::vector<std::string> &lines, bool indent = true)
{
    std::string out;
    for (const std::string &l : lines)
        out += (indent && !l.empty() ? "    " : "") + l + "\n";
    return out;
}

}  // namespace readme
