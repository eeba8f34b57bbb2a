// A test program whose tests are built into its folder's shared test program: it starts that
// program on its own tests, with the arguments it was given, so that ctest, scripts and tests that
// run it by path see the same program as before. One object serves every such program: its own
// name is the unit, and the file beside it named like it plus ".bundle" holds the shared program.
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 8);
    if (length <= 0) {
        fprintf(stderr, "%s: cannot find its own path: %s\n", argv[0], strerror(errno));
        return 127;
    }
    self[length] = '\0';
    char sidecar[PATH_MAX + 8];
    snprintf(sidecar, sizeof sidecar, "%s.bundle", self);
    FILE* file = fopen(sidecar, "r");
    char program[PATH_MAX] = "";
    if (file == nullptr || fgets(program, sizeof program, file) == nullptr) {
        fprintf(stderr, "%s: cannot read %s: %s\n", argv[0], sidecar, strerror(errno));
        if (file != nullptr) fclose(file);
        return 127;
    }
    fclose(file);
    program[strcspn(program, "\r\n")] = '\0';
    const char* name = strrchr(self, '/');
    name = name == nullptr ? self : name + 1;
    char unit[PATH_MAX + 32];
    snprintf(unit, sizeof unit, "--vn_test_unit=%s", name);

    char** args = static_cast<char**>(calloc(static_cast<size_t>(argc) + 2, sizeof(char*)));
    if (args == nullptr) return 127;
    args[0] = program;
    args[1] = unit;
    for (int i = 1; i < argc; ++i) args[i + 1] = argv[i];
    execv(program, args);
    fprintf(stderr, "%s: cannot start %s: %s\n", argv[0], program, strerror(errno));
    return 127;
}
