// win16rc: compiles a module definition and a resource script into the
// module's image.
#include <cstdio>

int main(int argc, char **argv)
{
    (void)argc, (void)argv;
    std::fprintf(stderr, "win16rc: not built yet\n");
    return 2;
}
