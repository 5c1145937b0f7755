#include <cstdio>
#include <cstring>

#include "shell/Version.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s\n", shell::kAppVersion);
            return 0;
        }
    }
    std::printf("orvanta %s\n", shell::kAppVersion);
    return 0;
}
