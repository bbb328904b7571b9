// Desktop host entry point (the headless runner and the window arrive with the engine core).
#include <cstdio>

int main() {
    std::fprintf(stderr, "glimmerdale: not built yet\n");
    return 2;
}
