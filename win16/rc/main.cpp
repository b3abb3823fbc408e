// win16rc: compiles a module definition (.def) and the module's compiled
// resources (.res, from windres) into one C++ source that defines the
// module's image.
#include "def_file.h"
#include "emit.h"
#include "res_file.h"

#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char **argv)
{
    CLI::App app{
        "win16rc: compiles a module definition and the module's resources, as windres compiles "
        "them from its resource script (-O res), into the module's image, a C++ source that "
        "defines w16_module_image"};
    std::string def_file, res_file, output;
    app.add_option("--def", def_file, "the module definition (.def)")->required();
    app.add_option("--res", res_file, "the compiled resources (.res)");
    app.add_option("-o", output, "the C++ file to write")->required();
    CLI11_PARSE(app, argc, argv);

    try {
        win16rc::ModuleDefinition def = win16rc::read_module_definition(def_file);
        win16rc::Resources resources;
        std::string sources = std::filesystem::path(def_file).filename().string();
        if (!res_file.empty()) {
            resources = win16rc::read_resource_file(res_file);
            sources += " and " + std::filesystem::path(res_file).filename().string();
        }
        std::ostringstream text;
        win16rc::write_image(text, def, resources, sources);

        // Written beside the output and renamed, so that a failed run never
        // leaves half an image for the build to compile.
        std::string partial = output + ".partial";
        {
            std::ofstream out(partial, std::ios::binary | std::ios::trunc);
            out << text.str();
            out.close();
            if (!out) {
                std::filesystem::remove(partial);
                std::cerr << "win16rc: cannot write " << output << "\n";
                return 1;
            }
        }
        std::filesystem::rename(partial, output);
    } catch (const win16rc::Error &e) {
        std::cerr << e.what() << "\n";
        return 1;
    } catch (const std::exception &e) {
        std::cerr << "win16rc: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
