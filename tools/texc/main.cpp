// texc LIST... OUT_DIR: compiles texture lists into .tex files below OUT_DIR.
#include "tools/texc/texture_list.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: texc LIST... OUT_DIR\n");
        return 2;
    }
    for (int i = 1; i < argc - 1; ++i) {
        std::string error;
        if (!compile_texture_list(argv[i], argv[argc - 1], &error)) {
            std::fprintf(stderr, "texc: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
