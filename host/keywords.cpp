#include "keywords.h"

#include "title_index.h"

#include <win16/cp1252.h>

#include <iostream>
#include <set>

namespace quorvel {

std::vector<std::string> keyword_index(const std::filesystem::path &root,
                                       const std::vector<int> &systems)
{
    // std::string orders by unsigned bytes, the module's order.
    std::set<std::string> keys;
    index::TitleFolder title(root);
    for (int system : systems) {
        for (int kind : {LNK_TEXT, LNK_IMAGE, LNK_GLOSSARY}) {
            index::FoundFile file = title.index_file(index::link_file_name(system, kind));
            if (!file.path)
                continue;
            auto bytes = index::read_bytes(*file.path);
            if (!bytes)
                continue;
            for (const index::Line &line : index::binary_lines(*bytes)) {
                index::KeyLine k = index::split_key(line.text);
                if (!k.key.empty())
                    keys.emplace(k.key);
            }
        }
    }
    return {keys.begin(), keys.end()};
}

int print_keyword_index(const std::filesystem::path &root, const std::vector<int> &systems,
                        std::string_view prefix)
{
    size_t bad = 0;
    auto ansi = win16::cp1252::from_utf8(prefix, &bad);
    if (!ansi) {
        std::cerr << "quorvel: the prefix holds a character that the title cannot hold\n";
        return 2;
    }
    const std::string lowered = index::lowered(*ansi);
    for (const std::string &key : keyword_index(root, systems))
        if (key.compare(0, lowered.size(), lowered) == 0)
            std::cout << win16::cp1252::to_utf8(key) << "\n";
    return 0;
}

}  // namespace quorvel
